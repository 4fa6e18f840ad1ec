// RunningApplicationRegistration: an application's entry in the workspace registry, for as long as
// the registration lives.
//
// Returned by Workspace::registerRunningApplication. Keep it for the life of the application:
// destroying it (or calling end()) removes the entry's file, which readers see as the
// application's termination. A process that ends without destroying it leaves the file, which
// readers then find stale by its pid and remove.
//
// Move-only. Not thread-safe: one owner uses it.
#pragma once

#include <filesystem>

#include "Platform/Workspace/RunningApplication.h"

namespace platform {

class RunningApplicationRegistration {
 public:
  // Takes over the entry `application`, stored at `file`.
  RunningApplicationRegistration(RunningApplication application, std::filesystem::path file);
  ~RunningApplicationRegistration();

  RunningApplicationRegistration(RunningApplicationRegistration&& other) noexcept;
  RunningApplicationRegistration& operator=(RunningApplicationRegistration&& other) noexcept;
  RunningApplicationRegistration(const RunningApplicationRegistration&) = delete;
  RunningApplicationRegistration& operator=(const RunningApplicationRegistration&) = delete;

  const RunningApplication& application() const { return application_; }
  const std::filesystem::path& file() const { return file_; }
  // Whether the entry is still this registration's to remove.
  bool active() const { return !file_.empty(); }

  // Removes the entry now; later calls and the destructor do nothing. Never throws: an entry that
  // cannot be removed is left to readers, who find it stale once the process has ended.
  void end() noexcept;

 private:
  RunningApplication application_;
  std::filesystem::path file_;
};

}  // namespace platform
