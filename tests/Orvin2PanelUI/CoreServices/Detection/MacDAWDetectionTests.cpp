// The panel's Pro Tools detection and launch: the decisions over a scripted launcher, one launch
// for overlapping requests, and a real launch of the stand-in bundle the build assembles.
#include "Orvin2PanelUI/CoreServices/Detection/MacDAWDetection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Orvin2Shared/CoreManagers/ProToolsLaunching.h"
#include "Orvin2Shared/CoreManagers/WorkspaceProToolsLauncher.h"
#include "Orvin2Shared/ProTools/ProToolsAppIdentity.h"
#include "Orvin2Shared/ProTools/ProToolsFocus.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "Platform/Workspace/Workspace.h"
#include "tests/Support/OneShotGate.h"
#include "tests/Support/ReservedLoopbackPort.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A desktop scripted by the test: which Pro Tools runs, where it is installed, how an open ends.
class ScriptedLauncher final : public ProToolsLaunching {
 public:
  std::vector<std::string> running;
  std::optional<fs::path> installed;
  std::optional<platform::WorkspaceOpenError> failure;
  // Runs inside open(), after the call is counted and before a result is built, so a test can
  // block here and keep a launch in flight.
  std::function<void()> duringOpen;
  // The answer hasTerminated gives for every pid. False stands for a process that is still
  // starting, true for one that has ended.
  bool terminated = false;
  // Atomic, as is the flag below, because open() runs on whichever thread carries out the launch.
  std::atomic<int> opens{0};
  std::atomic<bool> activatedOnOpen{false};

  std::vector<std::string> runningBundleIdentifiers() const override { return running; }
  std::optional<fs::path> applicationURL() const override { return installed; }
  // The count goes up before failure is looked at, so a refused open still counts as one. A
  // success does not add to running: the started process stays unregistered unless the test
  // changes that list.
  platform::WorkspaceOpenResult open(const fs::path& application, const std::optional<fs::path>&,
                                     bool activates) override {
    ++opens;
    activatedOnOpen = activates;
    if (duringOpen) duringOpen();
    if (failure) return {std::nullopt, failure};
    platform::RunningApplication started;
    started.bundleIdentifier = "com.avid.ProTools";
    started.pid = ::getpid();
    started.bundlePath = application;
    return {started, std::nullopt};
  }
  bool hasTerminated(pid_t) const override { return terminated; }
};

// Members are built in the order declared, and each one refers to those above it: identity needs
// the folder and the clock, focus needs identity, detection needs launcher and focus. Reordering
// them would hand out references to objects not yet constructed.
class MacDAWDetectionTest : public ::testing::Test {
 protected:
  ::testsupport::TemporaryFolder temporary{"daw-detection"};
  platform::VirtualClock clock;
  ProToolsAppIdentity identity{platform::Workspace(temporary.path() / "workspace"), clock};
  ProToolsFocus focus{identity, clock};
  ScriptedLauncher launcher;
  MacDAWDetection detection{launcher, focus};
  platform::LogCapture log{{.subsystem = "com.varda.Orvin2", .category = "automation"}};
};

// Each row gets its own launcher and detection, so a launch remembered from one row cannot
// suppress the open expected in the next. Only focus and the log are shared.
TEST_F(MacDAWDetectionTest, LaunchDecisions) {
  struct Row {
    std::string name;
    std::vector<std::string> running;
    std::optional<fs::path> installed;
    std::optional<platform::WorkspaceOpenError> failure;
    int opens;
    std::vector<std::string> messages;
  };
  const fs::path app = "/apps/Pro Tools.app";
  const platform::WorkspaceOpenError refused{platform::WorkspaceOpenError::Kind::launchFailed, "spawn refused"};
  const Row rows[] = {
      {"running: nothing to do, nothing logged", {"com.avid.ProToolsDeveloper"}, app, std::nullopt, 0, {}},
      {"not installed", {}, std::nullopt, std::nullopt, 0, {"Auto-launch skipped: Pro Tools is not installed."}},
      {"installed: opened behind the front", {}, app, std::nullopt, 1, {"Auto-launched Pro Tools."}},
      {"the workspace refuses: logged, not passed on", {}, app, refused, 1,
       {"Auto-launch of Pro Tools failed: spawn refused"}},
  };
  for (const Row& row : rows) {
    ScriptedLauncher scripted;
    scripted.running = row.running;
    scripted.installed = row.installed;
    scripted.failure = row.failure;
    // The started process counts as ended from the beginning, since no row ever lists it as
    // running.
    scripted.terminated = true;
    MacDAWDetection subject(scripted, focus);
    // The messages are compared as a whole list. Without clearing, the row for the installed
    // application would also see the "not installed" message of the row before.
    log.clear();

    subject.launchProToolsIfNeeded();

    EXPECT_EQ(scripted.opens, row.opens) << row.name;
    // The flag starts out false, so this proves something only in the two rows that reach open():
    // there it shows that activation was not asked for.
    EXPECT_FALSE(scripted.activatedOnOpen) << row.name;
    EXPECT_EQ(log.messages(), row.messages) << row.name;
    // The answer follows the scripted list and not the launch: in the "installed" row one open
    // succeeds, yet running is empty, so false is expected.
    EXPECT_EQ(subject.isProToolsRunning(), !row.running.empty()) << row.name;
  }
}

TEST_F(MacDAWDetectionTest, OverlappingLaunchesOpenProToolsOnce) {
  launcher.installed = "/apps/Pro Tools.app";
  testsupport::OneShotGate opening;
  testsupport::OneShotGate release;
  launcher.duringOpen = [&] {
    opening.open();
    release.waitIgnoringStop();
  };

  std::thread first([&] { detection.launchProToolsIfNeeded(); });
  // Once this returns, the first thread is inside open() and held by the release gate, so the
  // second request starts while that launch is unfinished.
  opening.waitIgnoringStop();
  std::atomic<bool> secondReturned{false};
  std::thread second([&] {
    detection.launchProToolsIfNeeded();
    secondReturned = true;
  });
  // Nothing here waits for the second thread to reach the detection. If it arrives only after the
  // first open has ended, the process is still neither running nor terminated, so the expected
  // count is 1 in either order.
  release.open();
  first.join();
  second.join();

  EXPECT_TRUE(secondReturned);
  EXPECT_EQ(launcher.opens, 1);
  EXPECT_THAT(log.messages(), ElementsAre("Auto-launched Pro Tools."));

  // The launched process is still starting (alive, not registered): a later request waits for it too.
  detection.launchProToolsIfNeeded();
  EXPECT_EQ(launcher.opens, 1);
  // Once it has ended without ever registering, a request opens Pro Tools again.
  launcher.duringOpen = nullptr;
  // The running list stays empty throughout, so it is the termination answer that separates this
  // request from the previous one and lets the count go from 1 to 2.
  launcher.terminated = true;
  detection.launchProToolsIfNeeded();
  EXPECT_EQ(launcher.opens, 2);
}

TEST_F(MacDAWDetectionTest, ActivationIsSkippedWhileProToolsIsNotRunning) {
  detection.activateProTools();
  EXPECT_THAT(log.messages(), ElementsAre("Activate skipped: Pro Tools isn't running."));
}

// The stand-in bundle, installed where the workspace looks for applications, started for real.
class MacDAWDetectionLaunchTest : public ::testing::Test {
 protected:
  // The environment is redirected here, before the test body creates its workspace objects or
  // threads, and a launched process inherits it. Changing variables while other threads read them
  // would be a data race.
  MacDAWDetectionLaunchTest() {
    fs::permissions(temporary.path(), fs::perms::owner_all);
    for (const char* folder : {"runtime", "data", "config", "cache", "home/Documents"}) {
      fs::create_directories(temporary.path() / folder);
    }
    // The XDG base directory specification asks for a runtime directory that only its owner can
    // access, mode 0700.
    fs::permissions(temporary.path() / "runtime", fs::perms::owner_all);
    setVariable("XDG_RUNTIME_DIR", temporary.path() / "runtime");
    setVariable("XDG_DATA_HOME", temporary.path() / "data");
    setVariable("XDG_CONFIG_HOME", temporary.path() / "config");
    setVariable("XDG_CACHE_HOME", temporary.path() / "cache");
    setVariable("HOME", temporary.path() / "home");
    setVariable("PTSL_PORT", std::to_string(scriptingPort.port()));
    fs::create_directories(temporary.path() / "data" / "orvin-applications");
    fs::create_directory_symlink(PROTOOLS_STANDIN_BUNDLE,
                                 temporary.path() / "data" / "orvin-applications" / "Pro Tools.app");
  }

  // The order matters. Applications are told to quit first, then waitpid blocks until no child is
  // left, and only then are the variables restored. The folder and the reserved port are members,
  // so they outlast this body and with it the child processes.
  ~MacDAWDetectionLaunchTest() override {
    for (const platform::RunningApplication& application : workspace().runningApplications()) {
      // The test's own pid is skipped so that the cleanup cannot end the test run.
      if (application.pid != ::getpid()) ::kill(application.pid, SIGTERM);
    }
    // Reap every stand-in this process started.
    while (::waitpid(-1, nullptr, 0) > 0) {
    }
    // Entries are replayed in the order saved, which relies on each name having been set once, as
    // the constructor does. A second entry for a name would put back the test's value.
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

  void setVariable(const std::string& name, const fs::path& value) { setVariable(name, value.string()); }
  void setVariable(const std::string& name, const std::string& value) {
    const char* old = ::getenv(name.c_str());
    // The old value is copied before setenv runs, because the pointer from getenv may not survive
    // the change. An empty optional records that the variable was unset, which differs from set to
    // an empty string.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  platform::Workspace workspace() const { return platform::Workspace::shared(); }

  ::testsupport::TemporaryFolder temporary{"daw-launch"};
  // The port the launched stand-in serves on, kept from the tests beside this one until it has quit.
  const ::testsupport::ReservedLoopbackPort scriptingPort;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(MacDAWDetectionLaunchTest, TwoLaunchesStartOneProToolsWhichThenRuns) {
  platform::VirtualClock clock;
  ProToolsAppIdentity identity(workspace(), clock);
  WorkspaceProToolsLauncher launcher(identity);
  ProToolsFocus focus(identity, clock);
  MacDAWDetection detection(launcher, focus);
  platform::LogCapture log({.subsystem = "com.varda.Orvin2", .category = "automation"});

  EXPECT_FALSE(detection.isProToolsRunning());
  // No gate orders these two threads, so either may do the launch. The check below therefore
  // counts the success message instead of comparing the whole log.
  std::thread first([&] { detection.launchProToolsIfNeeded(); });
  std::thread second([&] { detection.launchProToolsIfNeeded(); });
  first.join();
  second.join();
  const std::vector<std::string> messages = log.messages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Auto-launched Pro Tools."), 1)
      << ::testing::PrintToString(messages);

  // The stand-in registers once it has started; the wait is bounded by the deadline, not timed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Polls every 20 ms and stops as soon as the process is registered. If 30 seconds pass first,
  // the loop ends and the expectation after it fails, so the test does not hang.
  while (!detection.isProToolsRunning() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(detection.isProToolsRunning());
  detection.launchProToolsIfNeeded();  // running now: no second start
  // Counts registered applications instead of log lines, so a second process would show here even
  // if nothing had been logged for it.
  EXPECT_EQ(workspace().runningApplications("com.avid.ProTools").size(), 1u);
}

}  // namespace
}  // namespace orvin2
