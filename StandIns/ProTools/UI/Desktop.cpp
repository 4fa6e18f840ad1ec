/*
 * Tracks the front application, the hidden ones and the order in which they came forward; each
 * change of the front goes to the writer.
 */
#include "StandIns/ProTools/UI/Desktop.h"

namespace standin::ui {

Desktop::Desktop(std::string workstation, pid_t pid, RecordWriter writer)
    : workstation_(std::move(workstation)), pid_(pid), writer_(std::move(writer)) {}

std::vector<std::string> Desktop::applications() const {
  return {workstation_, std::string(kAvidLink), std::string(kOtherApplication)};
}

bool Desktop::knows(std::string_view bundleIdentifier) const {
  return bundleIdentifier == workstation_ || bundleIdentifier == kAvidLink || bundleIdentifier == kOtherApplication;
}

void Desktop::bringToFront(const std::string& bundleIdentifier) {
  hidden_.erase(bundleIdentifier);
  // Already in front: it is unhidden, but neither history nor record gains an entry.
  if (frontmost_ == bundleIdentifier) return;
  frontmost_ = bundleIdentifier;
  history_.push_back(bundleIdentifier);
  publish();
}

void Desktop::hide(const std::string& bundleIdentifier) {
  hidden_.insert(bundleIdentifier);
  if (frontmost_ != bundleIdentifier) return;
  frontmost_.reset();
  // With history A, B, C and B hidden, hiding C brings A forward and appends it. The loop must end
  // there, because push_back may invalidate its iterators.
  for (auto it = history_.rbegin(); it != history_.rend(); ++it) {
    if (!hidden_.contains(*it)) {
      frontmost_ = *it;
      history_.push_back(*it);
      break;
    }
  }
  publish();
}

void Desktop::publish() const {
  if (writer_) writer_(frontmost_, pid_);
}

}  // namespace standin::ui
