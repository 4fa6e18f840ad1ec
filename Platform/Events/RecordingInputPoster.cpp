/*
 * Appends each posted event and its time to one list; a single mutex guards both the list and the
 * answer that posts return.
 */
#include "Platform/Events/RecordingInputPoster.h"

namespace platform {

RecordingInputPoster::RecordingInputPoster(const Clock& clock) : clock_(clock) {}

bool RecordingInputPoster::post(const KeyEvent& event) {
  const std::lock_guard lock(mutex_);
  Record& record = records_.emplace_back();
  // Read under the lock, so the list's order is also the order of the clock readings.
  record.time = clock_.now();
  record.event.emplace<KeyEvent>(event);
  return delivered_;
}

bool RecordingInputPoster::post(const MouseEvent& event) {
  const std::lock_guard lock(mutex_);
  Record& record = records_.emplace_back();
  record.time = clock_.now();
  record.event.emplace<MouseEvent>(event);
  return delivered_;
}

void RecordingInputPoster::setDelivered(bool delivered) {
  const std::lock_guard lock(mutex_);
  delivered_ = delivered;
}

std::vector<RecordingInputPoster::Record> RecordingInputPoster::records() const {
  const std::lock_guard lock(mutex_);
  // The copy is made before the lock is released.
  return records_;
}

void RecordingInputPoster::clear() {
  const std::lock_guard lock(mutex_);
  // Leaves delivered_ as it was set.
  records_.clear();
}

}  // namespace platform
