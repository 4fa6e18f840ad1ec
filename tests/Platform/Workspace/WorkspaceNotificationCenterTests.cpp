#include "Platform/Workspace/WorkspaceNotificationCenter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "Platform/Concurrency/VirtualClock.h"
#include "WorkspaceTestSupport.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Kind = WorkspaceNotification::Kind;

constexpr Clock::Duration kInterval = std::chrono::seconds(2);

using testing::entry;

// A center over a fresh registry whose liveness interval runs on virtual time, so only the folder's
// changes wake it unless the test advances the clock.
class WorkspaceNotificationCenterTest : public ::testing::Test {
 protected:
  void expectNext(Kind kind, const RunningApplication& application) {
    const std::optional<WorkspaceNotification> notification = collector_.next();
    ASSERT_TRUE(notification.has_value()) << "no notification for " << application.bundleIdentifier;
    EXPECT_EQ(notification->kind, kind);
    EXPECT_EQ(notification->application, application);
  }

  testing::TemporaryRuntimeFolder runtime_;
  Workspace workspace_ = Workspace::shared();
  VirtualClock clock_;
  testing::NotificationCollector collector_;
};

TEST_F(WorkspaceNotificationCenterTest, AnnouncesLaunchesAndTerminationsSeenInTheFolder) {
  // Registered before the center: its starting point, never announced.
  RunningApplicationRegistration before = workspace_.registerRunningApplication("com.before");
  WorkspaceNotificationCenter center(workspace_, clock_, kInterval);
  center.addObserver(std::nullopt, std::ref(collector_));

  std::optional<RunningApplicationRegistration> proTools = workspace_.registerRunningApplication("com.avid.ProTools");
  expectNext(Kind::didLaunchApplication, proTools->application());
  const RunningApplication quitting = proTools->application();
  proTools.reset();
  expectNext(Kind::didTerminateApplication, quitting);
  const RunningApplication ended = before.application();
  before.end();
  expectNext(Kind::didTerminateApplication, ended);
}

TEST_F(WorkspaceNotificationCenterTest, NoticesAProcessThatDiesWithoutRemovingItsEntry) {
  testing::ChildProcess child;
  WorkspaceNotificationCenter center(workspace_, clock_, kInterval);
  center.addObserver(std::nullopt, std::ref(collector_));
  RunningApplicationRegistration registration =
      workspace_.registerApplication(entry("com.avid.ProTools", child.pid(), 1000));
  expectNext(Kind::didLaunchApplication, registration.application());

  // The file stays; only the liveness reading can tell. The folder does not change, so nothing
  // happens until the interval passes on the center's clock.
  child.end();
  clock_.waitForSleepers(1);
  clock_.advance(kInterval);
  expectNext(Kind::didTerminateApplication, registration.application());
  EXPECT_FALSE(fs::exists(registration.file()));
}

TEST_F(WorkspaceNotificationCenterTest, ObserversByKindAndRemoval) {
  // Declared before the center, which may still call them until it is destroyed.
  testing::NotificationCollector launches;
  testing::NotificationCollector removed;
  WorkspaceNotificationCenter center(workspace_, clock_, kInterval);
  center.addObserver(Kind::didLaunchApplication, std::ref(launches));
  center.addObserver(Kind::didTerminateApplication, std::ref(collector_));
  const auto token = center.addObserver(std::nullopt, std::ref(removed));
  center.removeObserver(token);
  center.removeObserver(token);  // unknown by now: ignored

  std::optional<RunningApplicationRegistration> first = workspace_.registerRunningApplication("com.first");
  const RunningApplication application = first->application();
  ASSERT_EQ(launches.next(), (WorkspaceNotification{Kind::didLaunchApplication, application}));
  first.reset();
  expectNext(Kind::didTerminateApplication, application);

  // The launch observer heard no termination, and the removed one heard nothing: the next thing
  // each hears is this sentinel.
  center.addObserver(std::nullopt, std::ref(removed));
  RunningApplicationRegistration sentinel = workspace_.registerRunningApplication("com.sentinel");
  EXPECT_EQ(launches.next(), (WorkspaceNotification{Kind::didLaunchApplication, sentinel.application()}));
  EXPECT_EQ(removed.next(), (WorkspaceNotification{Kind::didLaunchApplication, sentinel.application()}));
}

TEST_F(WorkspaceNotificationCenterTest, AnObserverMayRemoveItselfWhileCalled) {
  WorkspaceNotificationCenter center(workspace_, clock_, kInterval);
  int calls = 0;
  WorkspaceNotificationCenter::ObserverToken self = 0;
  self = center.addObserver(std::nullopt, [&](const WorkspaceNotification&) {
    ++calls;
    center.removeObserver(self);
  });
  center.addObserver(std::nullopt, std::ref(collector_));
  RunningApplicationRegistration a = workspace_.registerRunningApplication("com.a");
  expectNext(Kind::didLaunchApplication, a.application());
  RunningApplicationRegistration b = workspace_.registerRunningApplication("com.b");
  expectNext(Kind::didLaunchApplication, b.application());
  EXPECT_EQ(calls, 1);
}

TEST_F(WorkspaceNotificationCenterTest, RefusesAnIntervalThatIsNotPositive) {
  EXPECT_THROW(WorkspaceNotificationCenter(workspace_, clock_, Clock::Duration::zero()), std::invalid_argument);
}

}  // namespace
}  // namespace platform
