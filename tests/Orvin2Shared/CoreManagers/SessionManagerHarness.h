// SessionManagerHarness: a session manager on a virtual clock with fakes for Pro Tools' scripting
// repository, its session watcher, the desktop launcher and the automation, and the real template
// staging in a temporary folder. Operations run on their own threads (runAsync) while the test
// moves virtual time (driveUntil), so every timeline is exact and nothing sleeps for real.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellableWait.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2::sessiontest {

using varda::protools::ProToolsSessionEvent;
using varda::protools::SessionInfo;

inline SessionInfo sessionAt(const std::filesystem::path& file) {
  return SessionInfo{file.stem().string(), file, 48000, 24};
}

// Pro Tools' scripting repository: shows `shown` (or what `reader` answers) and records requests.
class FakeRepository final : public varda::protools::SessionInfoRepository {
 public:
  struct Create {
    std::string name;
    std::filesystem::path folder;
    std::int64_t sampleRate;
    std::int64_t bitDepth;
    std::optional<varda::protools::PTSLSessionTemplate> fromTemplate;
  };

  void show(std::optional<SessionInfo> session) {
    std::lock_guard lock(mutex_);
    shown_ = std::move(session);
  }
  // Replaces `shown` for currentSessionInfo; set before the manager reads.
  std::function<std::optional<SessionInfo>(std::stop_token)> reader;
  // Run by openSession / createSession after recording; may throw.
  std::function<void(const std::filesystem::path&)> onOpen;
  std::function<void(const Create&)> onCreate;

  std::optional<SessionInfo> currentSessionInfo(std::stop_token stop) override {
    {
      std::lock_guard lock(mutex_);
      ++reads_;
      if (!reader) return shown_;
    }
    return reader(stop);
  }
  bool hasOpenSession(std::stop_token) override {
    std::lock_guard lock(mutex_);
    return shown_.has_value();
  }
  void openSession(const std::filesystem::path& file, std::stop_token) override {
    {
      std::lock_guard lock(mutex_);
      opens_.push_back(file);
    }
    if (onOpen) onOpen(file);
  }
  void createSession(const std::string& name, const std::filesystem::path& folder, std::int64_t sampleRate,
                     std::int64_t bitDepth, const std::optional<varda::protools::PTSLSessionTemplate>& fromTemplate,
                     std::stop_token) override {
    const Create create{name, folder, sampleRate, bitDepth, fromTemplate};
    {
      std::lock_guard lock(mutex_);
      creates_.push_back(create);
    }
    if (onCreate) onCreate(create);
  }
  std::vector<std::filesystem::path> sessionAudioFiles(std::stop_token) override { return {}; }
  std::vector<varda::protools::SessionTrackImport> sessionArrangement(std::stop_token) override { return {}; }

  int reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
  }
  std::vector<std::filesystem::path> opens() const {
    std::lock_guard lock(mutex_);
    return opens_;
  }
  std::vector<Create> creates() const {
    std::lock_guard lock(mutex_);
    return creates_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<SessionInfo> shown_;
  int reads_ = 0;
  std::vector<std::filesystem::path> opens_;
  std::vector<Create> creates_;
};

// The watcher's event sequence: the test pushes events; next() waits for them.
class FakeEventStream final : public varda::protools::ProToolsSessionEventStream {
 public:
  void push(ProToolsSessionEvent event) {
    std::lock_guard lock(mutex_);
    queue_.push_back(event);
    changed_.notify_all();
  }
  std::optional<ProToolsSessionEvent> next(std::stop_token stop) override {
    std::unique_lock lock(mutex_);
    ++waiting_;
    try {
      platform::waitCancellable(lock, changed_, stop, [this] { return !queue_.empty() || finished_; });
    } catch (...) {
      --waiting_;
      throw;
    }
    --waiting_;
    if (queue_.empty()) return std::nullopt;
    const ProToolsSessionEvent event = queue_.front();
    queue_.pop_front();
    return event;
  }
  void cancel() override {
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
  }
  // Whether the reader has taken every event and waits for the next.
  bool readerIdle() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() && waiting_ > 0;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<ProToolsSessionEvent> queue_;
  bool finished_ = false;
  int waiting_ = 0;
};

class FakeWatcher final : public varda::protools::ProToolsSessionWatching {
 public:
  std::shared_ptr<varda::protools::ProToolsSessionEventStream> events() const override { return stream; }
  void start() override { ++starts; }
  void stop() override { ++stops; }

  std::shared_ptr<FakeEventStream> stream = std::make_shared<FakeEventStream>();
  std::atomic<int> starts{0};
  std::atomic<int> stops{0};
};

// The desktop: whether Pro Tools runs, where it is installed, and the opens asked of it.
class FakeLauncher final : public ProToolsLaunching {
 public:
  struct Open {
    std::optional<std::filesystem::path> document;
    bool activates;
  };

  void setRunning(bool running) { running_ = running; }
  bool running() const { return running_; }

  std::vector<std::string> runningBundleIdentifiers() const override {
    ++checks;
    if (running_) return {"com.avid.ProTools"};
    return {};
  }
  std::optional<std::filesystem::path> applicationURL() const override { return application; }
  platform::WorkspaceOpenResult open(const std::filesystem::path&, const std::optional<std::filesystem::path>& document,
                                     bool activates) override {
    {
      std::lock_guard lock(mutex_);
      opens_.push_back({document, activates});
    }
    if (onOpen) onOpen();
    platform::RunningApplication launched;
    launched.bundleIdentifier = "com.avid.ProTools";
    launched.pid = 4242;
    return {launched, std::nullopt};
  }
  bool hasTerminated(pid_t) const override { return false; }

  std::vector<Open> opens() const {
    std::lock_guard lock(mutex_);
    return opens_;
  }

  std::optional<std::filesystem::path> application = std::filesystem::path("/Applications/Pro Tools.app");
  std::function<void()> onOpen;
  mutable std::atomic<int> checks{0};

 private:
  std::atomic<bool> running_{false};
  mutable std::mutex mutex_;
  std::vector<Open> opens_;
};

// A session probe answering `reading` (the only source of proToolsUnreachable and unreadable).
class FakeProbe final : public SessionProbing {
 public:
  SessionReading read(std::stop_token) override {
    std::lock_guard lock(mutex_);
    return reading_;
  }
  void answer(SessionReading reading) {
    std::lock_guard lock(mutex_);
    reading_ = std::move(reading);
  }

 private:
  std::mutex mutex_;
  SessionReading reading_ = SessionReading::noSession();
};

class FakeAutomation final : public DAWAutomation {
 public:
  AutomationOutcome organize(const MultiTrackImportData& data, const std::function<void(const ImportProgress&)>&,
                             std::stop_token) override {
    ++organizes;
    AutomationOutcome outcome;
    outcome.requested = static_cast<std::int64_t>(data.tracks.size());
    return outcome;
  }
  std::atomic<int> organizes{0};
};

// How an operation ended, as the user sees it: "" for success, "cancelled", or the error's text.
template <class Result>
std::string outcomeText(std::future<Result>& future) {
  try {
    future.get();
    return "";
  } catch (const platform::CancellationError&) {
    return "cancelled";
  } catch (const CoreError& error) {
    return error.localizedDescription();
  } catch (const std::exception& error) {
    return std::string("unexpected: ") + error.what();
  }
}

class SessionManagerTest : public ::testing::Test {
 protected:
  ~SessionManagerTest() override { manager.reset(); }

  SessionManager& make() {
    SessionManager::Dependencies dependencies{
        .automation = automation,
        .sessionInfoRepository = repository,
        .watcher = watcher,
        .templateStaging = staging,
        .launcher = launcher,
        .sleeper = clock,
        .probe = useProbe ? &probe : nullptr,
        .processIsAlive =
            [this] {
              {
                std::lock_guard lock(recordMutex);
                pollTimes.push_back(seconds());
              }
              return alive ? alive() : launcher.running();
            },
        .ptslIsListening =
            [this] {
              std::lock_guard lock(recordMutex);
              ptslChecks.push_back(seconds());
              return ptslListening ? ptslListening() : true;
            },
        .blockingModalDescription =
            [this]() -> std::optional<std::string> {
              {
                std::lock_guard lock(recordMutex);
                probeTimes.push_back(seconds());
              }
              return dialog ? dialog() : std::nullopt;
            },
        .proToolsIsLoading = [this] { return loading && loading(); },
    };
    manager = std::make_unique<SessionManager>(std::move(dependencies), settings);
    manager->setObserver([this] { ++publications; });
    return *manager;
  }

  double seconds() const { return std::chrono::duration<double>(clock.now() - platform::Clock::TimePoint{}).count(); }

  template <class Function>
  static auto runAsync(Function function) {
    return std::async(std::launch::async, std::move(function));
  }

  // Moves virtual time from wake to wake until `done()` holds.
  template <class Predicate>
  void driveUntil(Predicate done) {
    while (!done()) {
      if (clock.sleeperCount() > 0) {
        clock.advanceToNextWake();
      } else {
        std::this_thread::yield();
      }
    }
  }
  template <class Result>
  void driveToEnd(std::future<Result>& future) {
    driveUntil([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  }
  // Waits (without moving time) until some thread sleeps on the clock.
  void awaitSleeper() { clock.waitForSleepers(1); }

  std::vector<std::string> ptslMessages() const { return log.messages(); }
  bool logged(const std::string& part) const {
    for (const std::string& message : log.messages()) {
      if (message.find(part) != std::string::npos) return true;
    }
    return false;
  }
  template <class T>
  std::vector<T> recorded(const std::vector<T>& values) const {
    std::lock_guard lock(recordMutex);
    return values;
  }

  platform::VirtualClock clock;
  FakeRepository repository;
  FakeWatcher watcher;
  FakeLauncher launcher;
  FakeAutomation automation;
  testsupport::TemporaryFolder folder{"orvin-sessionmgr"};
  ProToolsTemplateStaging staging{folder.path() / "Session Templates"};
  platform::LogCapture log{{.subsystem = std::string(Log::kSubsystem), .category = "ptsl"}};

  FakeProbe probe;
  bool useProbe = false;
  // Whether Pro Tools runs, as the manager's liveness check sees it; the launcher's state when empty.
  std::function<bool()> alive;
  std::function<std::optional<std::string>()> dialog;
  std::function<bool()> loading;
  std::function<bool()> ptslListening;
  mutable std::mutex recordMutex;
  std::vector<double> pollTimes;
  std::vector<double> probeTimes;
  std::vector<double> ptslChecks;
  std::atomic<int> publications{0};
  SessionManager::Settings settings;
  std::unique_ptr<SessionManager> manager;
};

}  // namespace orvin2::sessiontest
