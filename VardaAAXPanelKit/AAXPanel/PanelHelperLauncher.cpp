#include "VardaAAXPanelKit/AAXPanel/PanelHelperLauncher.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <stop_token>
#include <utility>

#include "Platform/Concurrency/BootClock.h"
#include "Platform/Workspace/ChildReaper.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperError.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperLockProbe.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelperSelfInstall.h"

extern char** environ;

namespace varda::panelkit {

namespace fs = std::filesystem;

namespace {

using Kind = PanelHelperError::Kind;

// An object of this image, so that dladdr names the file (library or program) that holds the
// launcher's code.
const char kLauncherImageAnchor = 0;

std::optional<fs::path> launcherImageFile() {
  Dl_info info{};
  if (::dladdr(&kLauncherImageAnchor, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == '\0') {
    return std::nullopt;
  }
  std::error_code error;
  fs::path file = fs::absolute(info.dli_fname, error);
  if (error) return std::nullopt;
  return file;
}

// The responsibility for privacy permissions cannot be handed to the helper here: the system has
// no such notion, and the helper's own identity is what its permission checks look at. Said once
// per process rather than at every start.
void noteNoResponsibilityDisclaim(const platform::Logger& logger) {
  static std::once_flag once;
  std::call_once(once, [&logger] {
    logger.notice("responsibility disclaim is not available on this system; the helper is started without it");
  });
}

// posix_spawn of `executable` with `arguments` after the path, the process's environment, an
// empty signal mask, input, output and error on /dev/null and only descriptors 0 to 2, in a new session when
// `newSession`. Returns
// posix_spawn's result and the process id.
std::pair<int, pid_t> spawnProcess(const fs::path& executable, const std::vector<std::string>& arguments,
                                   bool newSession) {
  posix_spawnattr_t attributes;
  if (const int result = ::posix_spawnattr_init(&attributes); result != 0) return {result, -1};
  posix_spawn_file_actions_t actions;
  if (const int result = ::posix_spawn_file_actions_init(&actions); result != 0) {
    ::posix_spawnattr_destroy(&attributes);
    return {result, -1};
  }
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  short flags = POSIX_SPAWN_SETSIGMASK;
  if (newSession) flags |= POSIX_SPAWN_SETSID;
  int result = ::posix_spawnattr_setflags(&attributes, flags);
  // A started helper outlives whoever started it, so it must not hold that program's input or
  // output open, its standard error included: a pipe read to its end would never end while the
  // helper runs. Its diagnostics go to its own log file.
  if (result == 0) result = ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (result == 0) result = ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (result == 0) result = ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (result == 0) result = ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  std::vector<std::string> texts{executable.string()};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (result == 0) result = ::posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  return {result, pid};
}

}  // namespace

PanelHelperLauncher::PanelHelperLauncher(PanelPaths paths, const PanelDaemonPackaging& metadata,
                                         PanelHelperSignaturePolicy signaturePolicy,
                                         std::vector<fs::path> additionalSourceBundles,
                                         std::optional<fs::path> applicationSupportRoot, std::string logSubsystem,
                                         Shutdown shutdown, Seams seams)
    : paths_(paths),
      installer_(std::move(paths), metadata, std::move(signaturePolicy), applicationSupportRoot, logSubsystem),
      additionalSourceBundles_(std::move(additionalSourceBundles)),
      applicationSupportRoot_(std::move(applicationSupportRoot)),
      shutdown_(std::move(shutdown)),
      sleeper_(seams.sleeper != nullptr ? *seams.sleeper : platform::BootClock::shared()),
      install_(std::move(seams.install)),
      logger_(logSubsystem, kLogCategory) {}

pid_t PanelHelperLauncher::installAndStartProcess() {
  if (const auto packaged = packagedHelperBundleURL()) {
    const Shutdown shutdownAndWait = [this] {
      if (shutdown_) shutdown_();
      waitForLockRelease();
    };
    try {
      if (install_) {
        install_(*packaged, shutdownAndWait);
      } else {
        installer_.install(*packaged, shutdownAndWait);
      }
    } catch (const PanelHelperError& failure) {
      if (failure.kind() != Kind::copyFailed) throw;
      logger_.notice("the host could not install the helper; asking the helper to install itself");
      installThroughHelper(*packaged);
    }
  } else {
    logger_.notice("no packaged helper bundle to install from");
  }
  return spawn();
}

bool PanelHelperLauncher::installAndStart() {
  try {
    installAndStartProcess();
    return true;
  } catch (const PanelHelperError& failure) {
    logger_.error("the helper did not start: {}", failure.description());
  } catch (...) {
    logger_.error("the helper did not start");
  }
  return false;
}

std::optional<fs::path> PanelHelperLauncher::packagedHelperBundleURL() const {
  std::vector<fs::path> candidates;
  if (const auto image = launcherImageFile()) {
    const fs::path folder = image->parent_path();
    candidates.push_back(folder.parent_path() / "Resources" / paths_.helperAppName());
    candidates.push_back(folder / paths_.helperAppName());
  }
  candidates.insert(candidates.end(), additionalSourceBundles_.begin(), additionalSourceBundles_.end());
  for (const fs::path& candidate : candidates) {
    if (PanelHelperBundleValidator::fileType(candidate) == S_IFDIR) return candidate;
  }
  return std::nullopt;
}

fs::path PanelHelperLauncher::helperInstallURL() const { return installer_.helperInstallURL(); }

pid_t PanelHelperLauncher::spawn() const {
  const fs::path bundle = helperInstallURL();
  try {
    installer_.validator().validate(bundle);
  } catch (const PanelHelperError&) {
    throw;
  } catch (...) {
    throw PanelHelperError(Kind::invalidBundle);
  }
  const fs::path executable = paths_.daemonExecutableURL(bundle);
  if (!PanelPaths::contains(bundle, executable)) throw PanelHelperError(Kind::pathOutsideContainer);

  noteNoResponsibilityDisclaim(logger_);
  const auto [result, pid] = spawnProcess(executable, {}, true);
  if (result != 0) {
    logger_.error("posix_spawn refused the helper (errno {})", result);
    throw PanelHelperError::spawnFailed(result);
  }
  // The helper outlives nothing of ours, but an ended child must not linger as a zombie.
  platform::ChildReaper::shared().watch(pid);
  logger_.notice("helper started (pid {})", pid);
  return pid;
}

void PanelHelperLauncher::installThroughHelper(const fs::path& packaged) const {
  const InstalledPanelHelperIdentity identity = installer_.validator().validate(packaged);
  const fs::path executable = paths_.daemonExecutableURL(packaged);
  if (!PanelPaths::contains(packaged, executable)) throw PanelHelperError(Kind::pathOutsideContainer);

  noteNoResponsibilityDisclaim(logger_);
  const auto [result, pid] = spawnProcess(executable, {std::string(PanelHelperSelfInstall::argument)}, false);
  if (result != 0) {
    logger_.error("posix_spawn refused the self-install (errno {})", result);
    throw PanelHelperError::spawnFailed(result);
  }

  const auto deadline = sleeper_.now() + kSelfInstallTimeLimit;
  while (true) {
    int status = 0;
    const pid_t waited = ::waitpid(pid, &status, WNOHANG);
    if (waited == pid) {
      // Only a normal exit with status 0 is a success; the raw wait status is what gets logged.
      if (WIFEXITED(status) && WEXITSTATUS(status) == PanelHelperSelfInstall::succeeded) break;
      logger_.error("the self-install failed (status {})", status);
      throw PanelHelperError(Kind::copyFailed);
    }
    if (waited < 0 && errno != EINTR) {
      logger_.error("lost the self-install process (errno {})", errno);
      throw PanelHelperError(Kind::copyFailed);
    }
    if (sleeper_.now() >= deadline) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      logger_.error("the self-install did not finish in time");
      throw PanelHelperError(Kind::copyFailed);
    }
    // Never stopped: a cancelled caller still waits for the child it started.
    sleeper_.sleepUntil(sleeper_.now() + kSelfInstallPollInterval, std::stop_token{});
  }

  if (installer_.installedIdentity() != identity) {
    logger_.error("the self-install left a different helper in place");
    throw PanelHelperError(Kind::copyFailed);
  }
  logger_.notice("helper installed by itself");
}

void PanelHelperLauncher::waitForLockRelease() const {
  fs::path lockFile;
  try {
    lockFile = helperInstallURL().parent_path() / PanelPaths::kLockFileName;
  } catch (const PanelHelperError&) {
    return;  // the install fails on the same location and says so
  }
  const auto deadline = sleeper_.now() + kLockReleaseTimeLimit;
  // Only looked at, never taken: a helper starting meanwhile must find its lock free.
  while (PanelHelperLockProbe::isHeld(lockFile)) {
    if (sleeper_.now() >= deadline) {
      logger_.error("the previous helper still holds its lock after {} s; starting the new one anyway",
                    kLockReleaseTimeLimit.count());
      return;
    }
    sleeper_.sleepUntil(sleeper_.now() + kLockPollInterval, std::stop_token{});
  }
}

}  // namespace varda::panelkit
