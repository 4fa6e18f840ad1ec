#include "VardaAAXPanelKit/AAXPanel/PanelHelperLauncher.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HelperBundleFixture.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperError.h"

namespace varda::panelkit {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::Each;
using ::testing::Lt;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Kind = PanelHelperError::Kind;

// Whether the process `pid` has ended (a zombie counts: it only waits to be reaped).
bool hasEnded(pid_t pid) {
  const std::string stat = testing::readFileText("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  return stat.empty() || (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z');
}

// The descriptor numbers of a report's "fds …" line.
std::vector<int> openDescriptors(const std::string& line) {
  std::vector<int> numbers;
  std::istringstream words(line.substr(std::string("fds").size()));
  for (int number = 0; words >> number;) numbers.push_back(number);
  return numbers;
}

class PanelHelperLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(reports_);
    ::setenv(testing::kReportVariable, reports_.c_str(), 1);
    ::unsetenv(testing::kSelfInstallModeVariable);
  }
  void TearDown() override {
    for (const pid_t pid : started_) ::kill(pid, SIGKILL);
    ::unsetenv(testing::kReportVariable);
    ::unsetenv(testing::kSelfInstallModeVariable);
  }

  fs::path packaged(testing::HelperBundleSpec spec = {}) {
    spec.executableProgram = PANEL_HELPER_FAKE;
    return testing::writeHelperBundle(xdg_.base() / "Orvin Panel.aaxplugin/Contents/Resources/Orvin Extension.app",
                                      spec);
  }
  fs::path installLocation() const { return xdg_.dataHome() / "OrvinLauncherTest/PanelDaemon/Orvin Extension.app"; }

  PanelHelperLauncher launcher(std::vector<fs::path> sources, PanelHelperLauncher::Install install = {}) {
    return PanelHelperLauncher(testing::fakeHelperPaths(), testing::fakeHelperPackaging(),
                               PanelHelperSignaturePolicy::development(), std::move(sources), std::nullopt,
                               testing::kFakeLogSubsystem, [this] { ++shutdowns_; },
                               PanelHelperLauncher::Seams{&clock_, std::move(install)});
  }

  // Runs the launcher on a worker thread, moving virtual time to its next wake whenever it sleeps
  // and `mayAdvance` allows; its pid, or the PanelHelperError it threw.
  std::variant<pid_t, PanelHelperError> run(PanelHelperLauncher& subject,
                                            const std::function<bool()>& mayAdvance = [] { return true; }) {
    auto outcome = std::async(std::launch::async, [&subject]() -> std::variant<pid_t, PanelHelperError> {
      try {
        return subject.installAndStartProcess();
      } catch (const PanelHelperError& error) {
        return error;
      }
    });
    while (outcome.wait_for(1ms) != std::future_status::ready) {
      if (clock_.sleeperCount() > 0 && mayAdvance()) clock_.advanceToNextWake();
    }
    auto result = outcome.get();
    if (const pid_t* pid = std::get_if<pid_t>(&result)) started_.push_back(*pid);
    return result;
  }

  // Advances only once the self-install child has ended, so its real running time never meets
  // the virtual deadline.
  bool selfInstallEnded() const {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(reports_, error)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("self-install-") && !name.ends_with(".partial")) {
        return hasEnded(std::stoi(name.substr(std::string("self-install-").size())));
      }
    }
    return false;
  }

  std::vector<fs::path> reportsNamed(const std::string& prefix) const { return testing::wholeReports(reports_, prefix); }

  testing::ScopedXdgFolders xdg_;
  fs::path reports_ = xdg_.base() / "reports";
  platform::VirtualClock clock_;
  platform::LogCapture log_{{.subsystem = testing::kFakeLogSubsystem, .category = "helper-launcher"}};
  int shutdowns_ = 0;
  std::vector<pid_t> started_;
};

PanelHelperLauncher::Install failingInstall() {
  return [](const fs::path&, const PanelHelperInstaller::Shutdown&) -> InstalledPanelHelperIdentity {
    throw PanelHelperError(Kind::copyFailed);
  };
}

TEST_F(PanelHelperLauncherTest, StartsTheInstalledHelperInItsOwnSessionWithNoArgumentsAndOnlyStandardDescriptors) {
  // A descriptor of the host that is not close-on-exec must not reach the helper.
  const int hostDescriptor = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(hostDescriptor, 3);
  auto subject = launcher({packaged()});

  const auto outcome = run(subject);
  ::close(hostDescriptor);

  ASSERT_TRUE(std::holds_alternative<pid_t>(outcome)) << std::get<PanelHelperError>(outcome).what();
  const pid_t pid = std::get<pid_t>(outcome);
  EXPECT_EQ(::getsid(pid), pid);
  const auto report = testing::awaitReport(reports_, "started-" + std::to_string(pid));
  ASSERT_TRUE(report);
  const auto lines = testing::reportLines(*report);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "arguments 0");
  EXPECT_EQ(lines[1], "session " + std::to_string(pid));
  EXPECT_THAT(openDescriptors(lines[2]), Each(Lt(3))) << lines[2];
  // Not even the host's standard error: a pipe of the host's would stay open while the helper runs.
  EXPECT_EQ(lines[3], "stdio /dev/null /dev/null /dev/null");
  EXPECT_TRUE(fs::is_directory(installLocation()));
  EXPECT_THAT(log_.messages(), Contains("helper started (pid " + std::to_string(pid) + ")"));
}

TEST_F(PanelHelperLauncherTest, WhenTheHostCannotInstallThePackagedHelperInstallsItselfOnceAndTheCopyIsStarted) {
  auto subject = launcher({packaged()}, failingInstall());

  const auto outcome = run(subject, [this] { return selfInstallEnded(); });

  ASSERT_TRUE(std::holds_alternative<pid_t>(outcome)) << std::get<PanelHelperError>(outcome).what();
  const auto selfInstalls = reportsNamed("self-install-");
  ASSERT_EQ(selfInstalls.size(), 1u);
  EXPECT_THAT(testing::reportLines(selfInstalls.front()), ElementsAre("--aax-panel-install-self"));
  const pid_t pid = std::get<pid_t>(outcome);
  EXPECT_EQ(::getsid(pid), pid);
  ASSERT_TRUE(testing::awaitReport(reports_, "started-" + std::to_string(pid)));
  EXPECT_TRUE(fs::is_directory(installLocation()));
  EXPECT_THAT(log_.messages(), Contains("the host could not install the helper; asking the helper to install itself"));
  EXPECT_THAT(log_.messages(), Contains("helper installed by itself"));
}

TEST_F(PanelHelperLauncherTest, ASelfInstallThatFailsOrHangsEndsInCopyFailed) {
  struct Case {
    const char* mode;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"fail", "the self-install failed (status 17920)"},  // exit 70, raw wait status
      {"hang", "the self-install did not finish in time"},
  };
  const fs::path source = packaged();
  for (const Case& scripted : cases) {
    SCOPED_TRACE(scripted.mode);
    ::setenv(testing::kSelfInstallModeVariable, scripted.mode, 1);
    log_.clear();
    auto subject = launcher({source}, failingInstall());
    const auto started = clock_.now();
    const bool hangs = std::string(scripted.mode) == "hang";

    const auto outcome = run(subject, [&] { return hangs || selfInstallEnded(); });

    ASSERT_TRUE(std::holds_alternative<PanelHelperError>(outcome));
    EXPECT_EQ(std::get<PanelHelperError>(outcome).kind(), Kind::copyFailed);
    EXPECT_THAT(log_.messages(), Contains(scripted.logged));
    if (hangs) {
      EXPECT_GE(clock_.now() - started, 30s);
      EXPECT_LT(clock_.now() - started, 30s + PanelHelperLauncher::kSelfInstallPollInterval);
    }
    for (const fs::path& report : reportsNamed("self-install-")) {
      const pid_t child = std::stoi(report.filename().string().substr(std::string("self-install-").size()));
      EXPECT_NE(::kill(child, 0), 0) << "the self-install is still there";
      fs::remove(report);
    }
    EXPECT_THAT(reportsNamed("started-"), IsEmpty());
  }
}

TEST_F(PanelHelperLauncherTest, NothingPackagedAndNothingInstalledIsAMissingExecutable) {
  auto subject = launcher({xdg_.base() / "nowhere/Orvin Extension.app"});

  const auto outcome = run(subject);

  ASSERT_TRUE(std::holds_alternative<PanelHelperError>(outcome));
  EXPECT_STREQ(std::get<PanelHelperError>(outcome).what(), "the helper has no executable");
  EXPECT_THAT(log_.messages(), ElementsAre(HasSubstr("no packaged helper bundle to install from")));
}

TEST_F(PanelHelperLauncherTest, ANewHelperStartsOnlyOnceTheOldOneHasLetGoOfItsLock) {
  auto first = launcher({packaged()});
  ASSERT_TRUE(std::holds_alternative<pid_t>(run(first)));
  for (const pid_t pid : started_) ::kill(pid, SIGKILL);
  for (const auto& report : reportsNamed("started-")) fs::remove(report);
  // The old helper still runs and holds its lock.
  const fs::path lockFile = installLocation().parent_path() / "daemon.lock";
  int oldHelperLock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(::flock(oldHelperLock, LOCK_EX | LOCK_NB), 0);
  testing::HelperBundleSpec newer;
  newer.version = platform::Value("1.0.1");
  auto subject = launcher({packaged(newer)});
  int waitsWhileLocked = 0;

  const auto outcome = run(subject, [&] {
    // The launcher polls the lock; let it go after three polls, as an exiting helper would.
    if (++waitsWhileLocked == 3) {
      EXPECT_THAT(reportsNamed("started-"), IsEmpty()) << "started while the old helper held the lock";
      ::close(oldHelperLock);
      oldHelperLock = -1;
    }
    return true;
  });

  ASSERT_TRUE(std::holds_alternative<pid_t>(outcome));
  EXPECT_GE(waitsWhileLocked, 3);
  EXPECT_EQ(shutdowns_, 2);

  // A lock that is never freed is waited for 5 s, then the start goes on.
  const int stuckLock = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_EQ(::flock(stuckLock, LOCK_EX | LOCK_NB), 0);
  newer.version = platform::Value("1.0.2");
  auto stuck = launcher({packaged(newer)});
  const auto before = clock_.now();
  EXPECT_TRUE(std::holds_alternative<pid_t>(run(stuck)));
  EXPECT_GE(clock_.now() - before, PanelHelperLauncher::kLockReleaseTimeLimit);
  EXPECT_THAT(log_.messages(), Contains(HasSubstr("the previous helper still holds its lock after 5 s")));
  ::close(stuckLock);
}

// A helper takes its lock with flock(LOCK_EX | LOCK_NB) as it starts and exits when that fails. The
// launcher's wait for an old helper's lock must never be the reason it fails: here a "helper" takes
// and lets go of the lock over and over while the launcher looks at the lock hundreds of times.
TEST_F(PanelHelperLauncherTest, WaitingForTheOldHelpersLockNeverTakesItFromAHelperStarting) {
  const fs::path lockFile = installLocation().parent_path() / "daemon.lock";
  fs::create_directories(lockFile.parent_path());
  const int starting = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(starting, 0);
  std::atomic<bool> probing{true};
  std::atomic<int> attempts{0};
  std::atomic<int> refused{0};
  std::thread helper([&] {
    while (probing) {
      ++attempts;
      if (::flock(starting, LOCK_EX | LOCK_NB) != 0) {
        ++refused;
        continue;
      }
      ::flock(starting, LOCK_UN);
    }
  });
  constexpr int kLooks = 400;
  auto subject = launcher({packaged()}, [&](const fs::path&, const PanelHelperInstaller::Shutdown& shutdown)
                                            -> InstalledPanelHelperIdentity {
    // Each shutdown hook call ends with the launcher's wait for the lock.
    for (int look = 0; look < kLooks; ++look) shutdown();
    throw PanelHelperError(Kind::invalidBundle);
  });
  const auto outcome = run(subject);
  probing = false;
  helper.join();
  ::close(starting);

  ASSERT_TRUE(std::holds_alternative<PanelHelperError>(outcome));
  EXPECT_EQ(shutdowns_, kLooks);
  EXPECT_GT(attempts.load(), 0);
  EXPECT_EQ(refused.load(), 0) << "the launcher held the lock while a helper tried to take it";
}

}  // namespace
}  // namespace varda::panelkit
