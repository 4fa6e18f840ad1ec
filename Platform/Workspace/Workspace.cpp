#include "Platform/Workspace/Workspace.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>

#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Defaults/AtomicFile.h"
#include "Platform/Paths/Paths.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEntryExtension = ".json";

// Whether a directory entry's name may be a registry entry. Hidden names are the atomic writer's
// temporary files.
bool isEntryName(std::string_view name) {
  return name.size() > kEntryExtension.size() && name.front() != '.' &&
         name.substr(name.size() - kEntryExtension.size()) == kEntryExtension;
}

Clock::WallTime truncatedToMilliseconds(Clock::WallTime time) {
  return std::chrono::time_point_cast<std::chrono::milliseconds>(time);
}

bool launchOrder(const RunningApplication& a, const RunningApplication& b) {
  return std::tie(a.launchTime, a.bundleIdentifier, a.pid) < std::tie(b.launchTime, b.bundleIdentifier, b.pid);
}

}  // namespace

Workspace::Workspace(fs::path folder) : folder_(std::move(folder)) {
  Paths::makePrivateFolder(folder_, ::geteuid());
}

Workspace Workspace::shared() { return Workspace(Paths::child(Paths::runtime(), kFolderName)); }

const Clock& Workspace::defaultClock() { return SteadyClock::shared(); }

RunningApplicationRegistration Workspace::registerRunningApplication(
    std::string_view bundleIdentifier, std::optional<fs::path> accessibilityEndpoint, const Clock& clock) const {
  RunningApplication application;
  application.bundleIdentifier = std::string(bundleIdentifier);
  application.pid = ::getpid();
  application.accessibilityEndpoint = std::move(accessibilityEndpoint);
  application.launchTime = truncatedToMilliseconds(clock.systemNow());
  return registerApplication(application);
}

RunningApplicationRegistration Workspace::registerRunningApplication(std::string_view bundleIdentifier,
                                                                     std::optional<fs::path> accessibilityEndpoint,
                                                                     std::optional<fs::path> bundlePath,
                                                                     const Clock& clock) const {
  RunningApplication application;
  application.bundleIdentifier = std::string(bundleIdentifier);
  application.pid = ::getpid();
  application.accessibilityEndpoint = std::move(accessibilityEndpoint);
  application.bundlePath = std::move(bundlePath);
  application.launchTime = truncatedToMilliseconds(clock.systemNow());
  return registerApplication(application);
}

RunningApplicationRegistration Workspace::registerApplication(const RunningApplication& application) const {
  const std::string document = application.encode();  // validates
  const fs::path file = folder_ / application.fileName();
  AtomicFile::write(file, document);
  return RunningApplicationRegistration(application, file);
}

std::vector<RunningApplication> Workspace::runningApplications() const {
  std::vector<RunningApplication> running;
  std::error_code error;
  fs::directory_iterator entries(folder_, error);
  if (error) return running;
  std::size_t seen = 0;
  for (const fs::directory_iterator end; entries != end && seen < kMaxEntries; entries.increment(error)) {
    if (error) break;
    ++seen;
    const fs::path& path = entries->path();
    const std::string name = path.filename().string();
    if (!isEntryName(name)) continue;
    // Only plain files: a link could make us read anything the user can.
    const fs::file_status status = entries->symlink_status(error);
    if (error || status.type() != fs::file_type::regular) {
      error.clear();
      continue;
    }
    const std::optional<std::string> document = AtomicFile::read(path, RunningApplication::kMaxDocumentSize);
    if (!document) continue;
    std::optional<RunningApplication> application = RunningApplication::decode(*document);
    // An entry must sit under its own name, so one file cannot stand for another application.
    if (!application || application->fileName() != name) continue;
    if (!isProcessAlive(application->pid)) {
      ::unlink(path.c_str());
      continue;
    }
    running.push_back(std::move(*application));
  }
  std::sort(running.begin(), running.end(), launchOrder);
  return running;
}

bool Workspace::isAnyRunning(const std::vector<std::string_view>& bundleIdentifiers) const {
  const std::vector<RunningApplication> running = runningApplications();
  return std::any_of(running.begin(), running.end(), [&](const RunningApplication& application) {
    return std::find(bundleIdentifiers.begin(), bundleIdentifiers.end(), application.bundleIdentifier) !=
           bundleIdentifiers.end();
  });
}

bool Workspace::isProcessAlive(pid_t pid) {
  if (pid <= 0) return false;
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace platform
