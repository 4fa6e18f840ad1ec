// Workspace: the registry of running applications on this machine, kept as files in a private
// folder of the per-user runtime folder.
//
// Each application that wants to be found (the workstation stand-in, the helper, the panel host)
// registers itself when it starts: registerRunningApplication writes one small JSON document
// (RunningApplication) into the folder, atomically, and the returned registration removes it again
// when the application ends. Others read the folder: the list of running applications, whether
// any application with one of some bundle identifiers runs, and, through
// WorkspaceNotificationCenter, launches and terminations.
//
// A process that dies without removing its entry leaves a stale file behind. Readers check every
// entry's pid (kill(pid, 0) answering ESRCH means gone), skip the stale ones and remove their files.
// A pid the system has since handed to another process makes a stale entry look alive until that
// process ends too.
//
// The folder is made, or checked, as a private folder of the effective user (mode 0700, not a
// symbolic link; see Paths::makePrivateFolder), and everything read from it is validated
// (RunningApplication::decode); files that are not valid entries are skipped and left alone.
//
// A Workspace is a plain value naming its folder; its functions are safe to call from any thread
// and from any number of processes at once.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Concurrency/Clock.h"
#include "Platform/Workspace/RunningApplication.h"
#include "Platform/Workspace/RunningApplicationRegistration.h"

namespace platform {

class Workspace {
 public:
  // The name of the registry's folder in the runtime folder.
  static constexpr std::string_view kFolderName = "orvin-workspace";
  // At most this many directory entries are looked at in one read; the rest are ignored.
  static constexpr std::size_t kMaxEntries = 4096;

  // The registry in `folder`, which is made (mode 0700) when missing; its parent must exist.
  // Throws PathError when the folder exists but is not a private folder of the effective user, or
  // cannot be made.
  explicit Workspace(std::filesystem::path folder);

  // The registry every process of this user shares: kFolderName in Paths::runtime(). Reads the
  // environment at each call. Throws PathError as Paths::runtime() and the constructor do.
  static Workspace shared();

  const std::filesystem::path& folder() const { return folder_; }

  // Registers the calling process as the application `bundleIdentifier`, launched now (the
  // wall-clock time of `clock`), with its accessibility endpoint if it has one. Throws
  // std::invalid_argument for an invalid identifier or endpoint (see RunningApplication::isValid)
  // and std::system_error when the file cannot be written.
  RunningApplicationRegistration registerRunningApplication(
      std::string_view bundleIdentifier, std::optional<std::filesystem::path> accessibilityEndpoint = std::nullopt,
      const Clock& clock = defaultClock()) const;

  // Writes `application` as it is, whatever process it names; for launchers that register the
  // processes they start, and for tests. An entry for the same identifier and pid is replaced.
  // Throws as registerRunningApplication does.
  RunningApplicationRegistration registerApplication(const RunningApplication& application) const;

  // The applications registered and alive, oldest launch first (ties by identifier, then pid).
  // Removes the files of entries whose process is gone. Never throws except for running out of
  // memory: an unreadable folder reads as empty.
  std::vector<RunningApplication> runningApplications() const;

  // Whether an application with one of `bundleIdentifiers` (compared exactly) is registered and
  // alive. Like runningApplications, removes stale entries it meets.
  bool isAnyRunning(const std::vector<std::string_view>& bundleIdentifiers) const;

  // Whether process `pid` exists: kill(pid, 0) succeeds or fails with anything but ESRCH. False
  // for pids below 1, which kill would read as process groups.
  static bool isProcessAlive(pid_t pid);

 private:
  static const Clock& defaultClock();

  std::filesystem::path folder_;
};

}  // namespace platform
