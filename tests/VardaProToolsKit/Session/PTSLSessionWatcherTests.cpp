#include "VardaProToolsKit/Session/PTSLSessionWatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "Platform/Concurrency/CancellableWait.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "Platform/Workspace/Workspace.h"
#include "Platform/Workspace/WorkspaceNotificationCenter.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "VardaProToolsKit/Session/WorkspaceProToolsDetection.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace varda::protools {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Event = ProToolsSessionEvent;

// A guard against hanging, never a timing assertion: a passing test never waits this long.
constexpr auto kBound = std::chrono::seconds(30);
constexpr auto kRetry = std::chrono::seconds(1);

// Points XDG_RUNTIME_DIR at a fresh private folder for the test's life.
class TemporaryRuntimeFolder {
 public:
  TemporaryRuntimeFolder() {
    if (const char* value = std::getenv("XDG_RUNTIME_DIR")) saved_ = value;
    std::string pattern = (fs::temp_directory_path() / "SessionWatcherTest.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    ::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
  }
  ~TemporaryRuntimeFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    if (saved_) {
      ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }
  TemporaryRuntimeFolder(const TemporaryRuntimeFolder&) = delete;
  TemporaryRuntimeFolder& operator=(const TemporaryRuntimeFolder&) = delete;

 private:
  fs::path root_;
  std::optional<std::string> saved_;
};

// The client's session event subscriptions, played by the test: every sessionEventStream() call
// opens the next one, and the test feeds each its values, its end or its failure.
class Subscriptions {
 public:
  struct End {};
  using Step = std::variant<Event, End, PTSLError>;

  std::unique_ptr<ProToolsSessionEventStream> open() {
    std::lock_guard lock(mutex_);
    states_.push_back(std::make_shared<State>());
    changed_.notify_all();
    return std::make_unique<Stream>(*this, states_.back());
  }

  void feed(std::size_t index, Step step) {
    std::lock_guard lock(mutex_);
    states_.at(index)->steps.push_back(std::move(step));
    changed_.notify_all();
    changedAny_.notify_all();
  }

  std::size_t count() {
    std::lock_guard lock(mutex_);
    return states_.size();
  }

  // Blocks until subscription `index` has been opened; false when it was not within the bound.
  bool waitForOpened(std::size_t index) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kBound, [&] { return states_.size() > index; });
  }

  // Blocks until subscription `index` has been cancelled by its reader.
  bool waitForCancelled(std::size_t index) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kBound, [&] { return states_.size() > index && states_[index]->cancelled; });
  }

 private:
  struct State {
    std::deque<Step> steps;
    bool cancelled = false;
  };

  class Stream final : public ProToolsSessionEventStream {
   public:
    Stream(Subscriptions& owner, std::shared_ptr<State> state) : owner_(owner), state_(std::move(state)) {}

    std::optional<Event> next(std::stop_token stop) override {
      std::unique_lock lock(owner_.mutex_);
      platform::waitCancellable(lock, owner_.changedAny_, stop,
                                [&] { return !state_->steps.empty() || state_->cancelled; });
      if (state_->cancelled) return std::nullopt;
      Step step = std::move(state_->steps.front());
      state_->steps.pop_front();
      if (auto* event = std::get_if<Event>(&step)) return *event;
      if (auto* error = std::get_if<PTSLError>(&step)) throw *error;
      return std::nullopt;
    }

    void cancel() override {
      {
        std::lock_guard lock(owner_.mutex_);
        state_->cancelled = true;
      }
      owner_.changed_.notify_all();
      owner_.changedAny_.notify_all();
    }

   private:
    Subscriptions& owner_;
    std::shared_ptr<State> state_;
  };

  std::mutex mutex_;
  // One for the test's waits, one for the streams' cancellable waits; both notified on change.
  std::condition_variable changed_;
  std::condition_variable_any changedAny_;
  std::vector<std::shared_ptr<State>> states_;
};

// The real workspace layer in a temporary runtime folder, the fake client with scripted
// subscriptions, and the watcher's retry pause on a virtual clock. The workspace's liveness
// reading runs on a clock of its own that never moves: only real changes of the folder are seen.
class PTSLSessionWatcherTest : public ::testing::Test {
 protected:
  PTSLSessionWatcherTest() {
    client_->onSessionEventStream([this] { return subscriptions_.open(); });
  }

  void feed(std::size_t index, Subscriptions::Step step) { subscriptions_.feed(index, std::move(step)); }

  // The watcher's next event; nothing (and a failure) when none came within the bound.
  std::optional<Event> nextEvent() {
    std::stop_source giveUp;
    std::jthread watchdog([&giveUp](std::stop_token done) {
      std::mutex mutex;
      std::condition_variable_any never;
      std::unique_lock lock(mutex);
      never.wait_for(lock, done, kBound, [] { return false; });
      if (!done.stop_requested()) giveUp.request_stop();
    });
    try {
      return events_->next(giveUp.get_token());
    } catch (const platform::CancellationError&) {
      ADD_FAILURE() << "no event within the bound";
      return std::nullopt;
    }
  }

  platform::RunningApplicationRegistration launch(const char* bundleIdentifier) {
    return workspace_.registerRunningApplication(bundleIdentifier);
  }

  // Launches an application and returns once the notification center has read it into its view
  // of the registry. A quit that follows sooner could fall into the same reading of the folder as
  // the launch, which then sees neither (on a loaded machine the reader can lag that far behind).
  platform::RunningApplicationRegistration launchSeen(const char* bundleIdentifier) {
    std::mutex mutex;
    std::condition_variable seen;
    bool launched = false;
    const std::string identifier = bundleIdentifier;
    const auto token = notifications_.addObserver(platform::WorkspaceNotification::Kind::didLaunchApplication,
                                                  [&](const platform::WorkspaceNotification& notification) {
                                                    if (notification.application.bundleIdentifier != identifier) return;
                                                    std::lock_guard lock(mutex);
                                                    launched = true;
                                                    seen.notify_all();
                                                  });
    platform::RunningApplicationRegistration registration = launch(bundleIdentifier);
    {
      std::unique_lock lock(mutex);
      EXPECT_TRUE(seen.wait_for(lock, kBound, [&] { return launched; })) << identifier << " was never seen launching";
    }
    notifications_.removeObserver(token);
    return registration;
  }

  TemporaryRuntimeFolder runtime_;
  platform::Workspace workspace_ = platform::Workspace::shared();
  platform::VirtualClock workspaceClock_;
  platform::WorkspaceNotificationCenter notifications_{workspace_, workspaceClock_, std::chrono::hours(1)};
  platform::VirtualClock retryClock_;
  Subscriptions subscriptions_;
  std::shared_ptr<testsupport::FakePTSLClient> client_ = std::make_shared<testsupport::FakePTSLClient>();
  std::shared_ptr<WorkspaceProToolsDetection> detection_ = std::make_shared<WorkspaceProToolsDetection>(workspace_);
  std::optional<PTSLSessionWatcher> watcher_{std::in_place, client_, detection_, 1.0, notifications_, retryClock_};
  std::shared_ptr<ProToolsSessionEventStream> events_ = watcher_->events();
};

TEST_F(PTSLSessionWatcherTest, WaitsForProToolsToLaunchThenFollowsItsSessionEvents) {
  auto other = launch("com.varda.Orvin2");
  watcher_->start();
  watcher_->start();  // a second start changes nothing
  // Probes on start and on another application's launch find no Pro Tools: nothing is opened.
  auto another = launch("com.example.Other");
  EXPECT_EQ(subscriptions_.count(), 0u);

  auto proTools = launch("com.avid.ProTools");
  ASSERT_TRUE(subscriptions_.waitForOpened(0));
  feed(0, Event::subscribed);
  feed(0, Event::opened);
  feed(0, Event::closed);
  EXPECT_EQ(nextEvent(), Event::subscribed);
  EXPECT_EQ(nextEvent(), Event::opened);
  EXPECT_EQ(nextEvent(), Event::closed);

  // Another application quitting while the subscription lives opens nothing new.
  another.end();
  feed(0, Event::created);
  EXPECT_EQ(nextEvent(), Event::created);
  EXPECT_EQ(subscriptions_.count(), 1u);
  EXPECT_EQ(client_->callCount("sessionEventStream"), 1u);
}

TEST_F(PTSLSessionWatcherTest, DeveloperBuildCountsAsProTools) {
  auto proTools = launch("com.avid.ProToolsDeveloper");
  watcher_->start();
  ASSERT_TRUE(subscriptions_.waitForOpened(0));
  feed(0, Event::subscribed);
  EXPECT_EQ(nextEvent(), Event::subscribed);
}

TEST_F(PTSLSessionWatcherTest, SubscribesAgainAfterTheRetryPauseWhileProToolsRuns) {
  platform::LogCapture capture({.subsystem = std::string(kPtslLogSubsystem), .category = std::string(kPtslLogCategory)});
  auto proTools = launch("com.avid.ProTools");
  watcher_->start();
  ASSERT_TRUE(subscriptions_.waitForOpened(0));
  feed(0, PTSLError::connectionFailed("Pro Tools is not reachable"));

  // The next attempt waits for the pause on the watcher's clock, not before.
  retryClock_.waitForSleepers(1);
  EXPECT_EQ(retryClock_.nextWake(), retryClock_.now() + kRetry);
  EXPECT_EQ(subscriptions_.count(), 1u);
  retryClock_.advance(kRetry);
  ASSERT_TRUE(subscriptions_.waitForOpened(1));
  feed(1, Event::subscribed);
  EXPECT_EQ(nextEvent(), Event::subscribed);

  // A subscription that was live and then ends normally is retried as well; the counter started
  // again at its "subscribed".
  feed(1, Subscriptions::End{});
  retryClock_.waitForSleepers(1);
  retryClock_.advance(kRetry);
  ASSERT_TRUE(subscriptions_.waitForOpened(2));
  feed(2, PTSLError::commandFailed("Refused."));
  retryClock_.waitForSleepers(1);

  std::vector<std::string> watcherLines;
  for (const std::string& message : capture.messages()) {
    if (message.rfind("watcher: ", 0) == 0) watcherLines.push_back(message);
  }
  EXPECT_THAT(watcherLines,
              ElementsAre("watcher: opening event subscription (attempt 1)",
                          "watcher: event stream attempt 1 failed → connectionFailed(Pro Tools is not reachable) — "
                          "retrying in 1.000000s",
                          "watcher: opening event subscription (attempt 2)",
                          "watcher: event received → subscribed",
                          "watcher: event stream finished (no error) — retrying",
                          "watcher: opening event subscription (attempt 1)",
                          "watcher: event stream attempt 1 failed → commandFailed(Refused.) — retrying in 1.000000s"));
}

TEST_F(PTSLSessionWatcherTest, PublishesOneQuitWhenProToolsGoes) {
  auto other = launch("com.varda.Orvin2");
  std::optional<platform::RunningApplicationRegistration> proTools = launchSeen("com.avid.ProTools");
  watcher_->start();
  ASSERT_TRUE(subscriptions_.waitForOpened(0));
  feed(0, Event::subscribed);
  EXPECT_EQ(nextEvent(), Event::subscribed);

  proTools.reset();
  EXPECT_EQ(nextEvent(), Event::proToolsQuit);
  EXPECT_TRUE(subscriptions_.waitForCancelled(0));
  // Another application quitting afterwards publishes nothing; the next thing the reader sees is
  // the subscription of Pro Tools' next launch.
  other.end();
  proTools = launch("com.avid.ProTools");
  ASSERT_TRUE(subscriptions_.waitForOpened(1));
  feed(1, Event::subscribed);
  EXPECT_EQ(nextEvent(), Event::subscribed);
}

TEST_F(PTSLSessionWatcherTest, StopThenStartWhileProToolsRunsOpensANewSubscriptionWithoutAQuit) {
  auto proTools = launch("com.avid.ProTools");
  watcher_->start();
  ASSERT_TRUE(subscriptions_.waitForOpened(0));
  feed(0, Event::subscribed);
  EXPECT_EQ(nextEvent(), Event::subscribed);

  watcher_->stop();
  EXPECT_TRUE(subscriptions_.waitForCancelled(0));
  watcher_->start();
  ASSERT_TRUE(subscriptions_.waitForOpened(1));
  feed(1, Event::subscribed);
  EXPECT_EQ(nextEvent(), Event::subscribed);
}

TEST_F(PTSLSessionWatcherTest, DiscardingTheWatcherEndsTheReadersLoop) {
  auto proTools = launch("com.avid.ProTools");
  watcher_->start();
  ASSERT_TRUE(subscriptions_.waitForOpened(0));
  feed(0, Event::subscribed);
  EXPECT_EQ(nextEvent(), Event::subscribed);
  // Events not read yet are still delivered; then the sequence ends.
  feed(0, Event::opened);
  EXPECT_EQ(nextEvent(), Event::opened);

  std::jthread reader([events = events_](std::stop_token) {
    while (events->next({})) {
    }
  });
  watcher_.reset();
  reader.join();
  EXPECT_EQ(events_->next({}), std::nullopt);
}

TEST(PTSLSessionWatcherRetryIntervalTest, IsCheckedAndKeptInWholeNanoseconds) {
  TemporaryRuntimeFolder runtime;
  const platform::Workspace workspace = platform::Workspace::shared();
  platform::VirtualClock clock;
  platform::WorkspaceNotificationCenter notifications(workspace, clock);
  auto client = std::make_shared<testsupport::FakePTSLClient>();
  auto detection = std::make_shared<WorkspaceProToolsDetection>(workspace);

  struct Case {
    double seconds;
    std::uint64_t nanoseconds;
  };
  for (const Case c : {Case{1.0, 1'000'000'000u}, Case{0.0, 0u}, Case{2.5e-9, 2u}, Case{1.5, 1'500'000'000u}}) {
    const PTSLSessionWatcher watcher(client, detection, c.seconds, notifications, clock);
    EXPECT_EQ(watcher.retryNanoseconds(), c.nanoseconds) << c.seconds;
  }
  for (const double bad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity(), 2e10}) {
    EXPECT_THROW(PTSLSessionWatcher(client, detection, bad, notifications, clock), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace varda::protools
