#include "Platform/Workspace/RunningApplicationRegistration.h"

#include <unistd.h>

#include <utility>

namespace platform {

RunningApplicationRegistration::RunningApplicationRegistration(RunningApplication application,
                                                               std::filesystem::path file)
    : application_(std::move(application)), file_(std::move(file)) {}

RunningApplicationRegistration::~RunningApplicationRegistration() { end(); }

RunningApplicationRegistration::RunningApplicationRegistration(RunningApplicationRegistration&& other) noexcept
    : application_(std::move(other.application_)), file_(std::exchange(other.file_, {})) {}

RunningApplicationRegistration& RunningApplicationRegistration::operator=(
    RunningApplicationRegistration&& other) noexcept {
  if (this != &other) {
    end();
    application_ = std::move(other.application_);
    file_ = std::exchange(other.file_, {});
  }
  return *this;
}

void RunningApplicationRegistration::end() noexcept {
  if (file_.empty()) return;
  ::unlink(file_.c_str());
  file_.clear();
}

}  // namespace platform
