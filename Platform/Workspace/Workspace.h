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
// The desktop side lives here too:
//   - frontmost(): the desktop record "frontmost.json" in the folder (FrontmostApplication),
//     written only by the desktop's owner (setFrontmost); a record whose pid has ended reads as
//     none.
//   - activate() and hide(): requests to the application's accessibility endpoint (ops "activate"
//     and "hide" of the endpoint wire, see Platform/Accessibility/EndpointProtocol.h); the
//     application decides and, when it takes the front, writes the record itself.
//   - appURL(): where an application's bundle is, from its running entry's "bundlePath" or the
//     installed-applications folder.
//   - open(): starts an application bundle with documents, or sends the documents to the running
//     one ("openDocuments").
//   - openFolder(): shows a folder in the desktop's file manager.
// Calls that message an endpoint need the EndpointClient given by withEndpointClient (the
// composition root's SocketEndpointClient, or a test's LocalEndpointClient); without one they
// fail as if the endpoint were gone. They wait at most the client's messaging time-out.
//
// A Workspace is a plain value naming its folder (and sharing its endpoint client); its functions
// are safe to call from any thread and from any number of processes at once.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Accessibility/EndpointBackend.h"
#include "Platform/Accessibility/EndpointClient.h"
#include "Platform/Concurrency/Clock.h"
#include "Platform/Workspace/FrontmostApplication.h"
#include "Platform/Workspace/RunningApplication.h"
#include "Platform/Workspace/RunningApplicationRegistration.h"
#include "Platform/Workspace/WorkspaceOpenResult.h"

namespace platform {

class Workspace {
 public:
  // The name of the registry's folder in the runtime folder.
  static constexpr std::string_view kFolderName = "orvin-workspace";
  // At most this many directory entries are looked at in one read; the rest are ignored.
  static constexpr std::size_t kMaxEntries = 4096;
  // The desktop record's file name in the folder.
  static constexpr std::string_view kFrontmostFileName = "frontmost.json";
  // The installed-applications folder's name in the Application Support root.
  static constexpr std::string_view kApplicationsFolderName = "orvin-applications";
  // Info.plist keys open() and appURL() read.
  static constexpr std::string_view kBundleIdentifierKey = "CFBundleIdentifier";
  static constexpr std::string_view kBundleExecutableKey = "CFBundleExecutable";
  // The argument that names each document of a launch: "--open <document>".
  static constexpr std::string_view kOpenArgument = "--open";
  // Set in a launched application's environment to "1" or "0": whether it should take the front.
  static constexpr std::string_view kActivatesEnvironmentVariable = "ORVIN_WORKSPACE_ACTIVATES";

  // The registry in `folder`, which is made (mode 0700) when missing; its parent must exist.
  // Throws PathError when the folder exists but is not a private folder of the effective user, or
  // cannot be made.
  explicit Workspace(std::filesystem::path folder);

  // The registry every process of this user shares: kFolderName in Paths::runtime(). Reads the
  // environment at each call. Throws PathError as Paths::runtime() and the constructor do.
  static Workspace shared();

  const std::filesystem::path& folder() const { return folder_; }

  // This workspace sending its desktop requests through `client`.
  Workspace withEndpointClient(std::shared_ptr<ax::EndpointClient> client) const;
  // This workspace looking for installed applications in `folder` instead of
  // $XDG_DATA_HOME/orvin-applications (tests).
  Workspace withApplicationsFolder(std::filesystem::path folder) const;
  const std::shared_ptr<ax::EndpointClient>& endpointClient() const { return endpointClient_; }

  // Shows a folder to the user; true when it was handed on. Given an absolute path of an existing
  // folder only.
  using FolderOpener = std::function<bool(const std::filesystem::path& folder)>;
  // This workspace showing folders through `opener` instead of the desktop's folder opener (tests,
  // and hosts that show folders themselves).
  Workspace withFolderOpener(FolderOpener opener) const;

  // Registers the calling process as the application `bundleIdentifier`, launched now (the
  // wall-clock time of `clock`), with its accessibility endpoint if it has one. Throws
  // std::invalid_argument for an invalid identifier or endpoint (see RunningApplication::isValid)
  // and std::system_error when the file cannot be written.
  RunningApplicationRegistration registerRunningApplication(
      std::string_view bundleIdentifier, std::optional<std::filesystem::path> accessibilityEndpoint = std::nullopt,
      const Clock& clock = defaultClock()) const;

  // The same with the bundle folder the application was started from ("bundlePath").
  RunningApplicationRegistration registerRunningApplication(
      std::string_view bundleIdentifier, std::optional<std::filesystem::path> accessibilityEndpoint,
      std::optional<std::filesystem::path> bundlePath, const Clock& clock = defaultClock()) const;

  // Writes `application` as it is, whatever process it names; for launchers that register the
  // processes they start, and for tests. An entry for the same identifier and pid is replaced.
  // Throws as registerRunningApplication does.
  RunningApplicationRegistration registerApplication(const RunningApplication& application) const;

  // The applications registered and alive, oldest launch first (ties by identifier, then pid).
  // Removes the files of entries whose process is gone. Never throws except for running out of
  // memory: an unreadable folder reads as empty.
  std::vector<RunningApplication> runningApplications() const;

  // The entries of `bundleIdentifier` (compared exactly), oldest launch first.
  std::vector<RunningApplication> runningApplications(std::string_view bundleIdentifier) const;

  // Whether an application with one of `bundleIdentifiers` (compared exactly) is registered and
  // alive. Like runningApplications, removes stale entries it meets.
  bool isAnyRunning(const std::vector<std::string_view>& bundleIdentifiers) const;

  // The oldest entry of process `pid` that has an accessibility endpoint (an application that
  // hosts others under its pid registers them all with the same endpoint); nothing when none.
  std::optional<RunningApplication> applicationWithEndpoint(pid_t pid) const;
  // What EndpointBackend needs to make application elements: the endpoint of
  // applicationWithEndpoint(pid). The function reads this workspace's folder at each call.
  ax::EndpointBackend::EndpointResolver endpointResolver() const;

  // Whether `application` has terminated: its process is gone. (A registered application that is
  // alive is not terminated; one whose entry was removed but whose process lives on is not either.)
  static bool isTerminated(const RunningApplication& application);

  // The frontmost application; nothing when the record is missing, unreadable, or names a process
  // that has ended. Never throws except for running out of memory.
  std::optional<FrontmostApplication> frontmost() const;
  // Writes the desktop record (atomically), or removes it for none. Only the desktop's owner
  // calls this. Throws std::system_error when it cannot be written, std::invalid_argument for an
  // invalid record.
  void setFrontmost(const std::optional<FrontmostApplication>& application) const;

  // Asks `application` to come to the front ("activate" to its endpoint, with `ignoringOthers`).
  // True when it accepted; false when it refused, has no endpoint, or did not answer in time.
  // The caller checks frontmost() for the effect.
  bool activate(const RunningApplication& application, bool ignoringOthers) const;
  // Asks `application` to hide ("hide"). True when it is hidden; false when it refused, has no
  // endpoint, or did not answer in time.
  bool hide(const RunningApplication& application) const;

  // The installed-applications folder: the one given to withApplicationsFolder, else
  // <Application Support root>/kApplicationsFolderName. Throws PathError when there is no
  // Application Support root.
  std::filesystem::path applicationsFolder() const;
  // The bundle folder of `bundleIdentifier`: the "bundlePath" of its oldest running entry that has
  // one, else the first bundle (in file-name order) directly in the installed-applications folder
  // whose Info.plist has that CFBundleIdentifier; nothing when neither. Never throws except for
  // running out of memory.
  std::optional<std::filesystem::path> appURL(std::string_view bundleIdentifier) const;

  // What open() does besides the documents.
  struct OpenConfiguration {
    // Whether the application should take the front.
    bool activates = true;
    // Added to (or replacing) the launched process's environment, for a launch only.
    std::map<std::string, std::string> environment;
  };

  // Opens the application bundle at `appURL` with `documents`. When an application with the
  // bundle's identifier runs (and has an endpoint), sends it "openDocuments" with the documents
  // and `activates` and answers that application (or requestFailed). Otherwise starts
  // Contents/MacOS/<CFBundleExecutable> directly (posix_spawn, no shell) with "--open <document>"
  // per document, the environment of this process plus the configuration's and
  // kActivatesEnvironmentVariable, and answers the new process (its identifier, pid and bundle
  // path) once it has started, or the reason it could not be. Blocks for the spawn or for one
  // request (bounded by the messaging time-out); run it on a worker thread. The launched process
  // is reaped by this process when it ends, so it never lingers as a zombie. Never throws except
  // for running out of memory.
  WorkspaceOpenResult open(const std::filesystem::path& appURL, const std::vector<std::filesystem::path>& documents,
                           const OpenConfiguration& configuration) const;
  WorkspaceOpenResult open(const std::filesystem::path& appURL, const std::vector<std::filesystem::path>& documents,
                           bool activates) const;

  // Shows `folder` in the desktop's file manager, as the user would by opening it there. Only an
  // existing folder is shown (a file is never opened, so nothing is ever run or edited this way);
  // a relative path is taken from the current folder. By default starts the desktop opener (DesktopOpener.h)
  // (found on PATH) with the folder's absolute path as its one argument (posix_spawnp, no shell,
  // no signal blocked), does not wait for it and leaves it to the reaper. False when `folder` is
  // not an existing folder or the opener could not be started. Never throws except for running
  // out of memory.
  bool openFolder(const std::filesystem::path& folder) const;
  // The desktop's opener of folders and documents.

  // Whether process `pid` exists: kill(pid, 0) succeeds or fails with anything but ESRCH. False
  // for pids below 1, which kill would read as process groups.
  static bool isProcessAlive(pid_t pid);

 private:
  static const Clock& defaultClock();

  // One round trip of `request` to `application`'s endpoint.
  ax::Result<nlohmann::json> request(const RunningApplication& application, nlohmann::json request) const;

  std::filesystem::path folder_;
  std::shared_ptr<ax::EndpointClient> endpointClient_;
  std::optional<std::filesystem::path> applicationsFolder_;
  FolderOpener folderOpener_;
};

}  // namespace platform
