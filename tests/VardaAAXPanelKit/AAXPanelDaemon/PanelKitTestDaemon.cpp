// panel-kit-test-daemon: a helper program built on the kit's entry, for the whole-process tests.
// It serves the "run" command of PanelKitTestDaemon.h through a PanelClosureRouter, publishes
// whether a run is going on, and stops by the kit's rules (shutdown request or idle watchdog).
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/AAXPanelDaemon.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelClosureRouter.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelSelfInstallEntry.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelStatePublishingRouter.h"
#include "tests/VardaAAXPanelKit/AAXPanelDaemon/PanelKitTestDaemon.h"

namespace {

using namespace varda::panelkit;
using namespace varda::panelkit::testing;

// The one run slot and the state it publishes. Thread-safe.
class RunSlot {
 public:
  // Testing and setting under one lock lets only one of two simultaneous requests win. Publishing
  // before the lock is released keeps the published states in the order of the changes.
  bool tryTake() {
    std::lock_guard lock(mutex_);
    if (running_) return false;
    running_ = true;
    publishLocked();
    return true;
  }
  void release() {
    std::lock_guard lock(mutex_);
    running_ = false;
    publishLocked();
  }
  bool isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
  }
  // Publishes the current state at once, so the publisher starts from a known value even if no run
  // ever follows.
  void attach(PanelStatePublisher publisher) {
    std::lock_guard lock(mutex_);
    publisher_ = std::move(publisher);
    publishLocked();
  }

 private:
  // The caller must hold mutex_. Until attach() has stored a publisher, state changes are kept but
  // not sent. The mutex is not recursive, so the publisher must not call back into this slot on
  // the same thread.
  void publishLocked() {
    if (publisher_) publisher_->publish(platform::Data{running_ ? kStateRunning : kStateIdle});
  }

  mutable std::mutex mutex_;
  bool running_ = false;
  std::optional<PanelStatePublisher> publisher_;
};

// The payload is checked before the slot is taken, so a malformed request is refused without any
// state change being published.
platform::Data run(RunSlot& slot, const PanelDaemonRequest& request) {
  if (request.payload.size() != 1) throw PanelRouterFailure("invalidPayload", "run takes one byte");
  if (!slot.tryTake()) throw PanelRouterFailure(kBusyCode, kBusyMessage);
  // Built only after tryTake() succeeded, so a request refused as busy never frees the slot of the
  // run that holds it. The destructor frees it on a normal return and on every throw below.
  struct Release {
    RunSlot& slot;
    ~Release() { slot.release(); }
  } release{slot};
  if (request.payload[0] == kRunUntilCancelled) {
    // Sent once the slot is held, so a panel that sees progress 0 of 5 knows that a second run
    // will be refused.
    request.report(0, kRunSteps);
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    // Nothing notifies this local condition and the predicate is never true, so only a stop
    // request ends the wait.
    woken.wait(lock, request.stop, [] { return false; });
    throw platform::CancellationError();
  }
  for (std::uint64_t step = 1; step <= kRunSteps; ++step) request.report(step, kRunSteps);
  const std::string result = kRunResult;
  return platform::Data(result.begin(), result.end());
}

// The closure router with the run slot's state published.
class TestRouter final : public PanelStatePublishingRouter {
 public:
  // The handler keeps its own shared pointer to the slot.
  explicit TestRouter(std::shared_ptr<RunSlot> slot)
      : slot_(slot), commands_(kRunOpcode, [](std::uint64_t) {}, [] {},
                               [slot](const PanelDaemonRequest& request) { return run(*slot, request); }) {}

  platform::Data route(PanelOpcode opcode, std::uint64_t requestId, const platform::Data& payload,
                       const Progress& progress, std::stop_token stop) override {
    return commands_.route(opcode, requestId, payload, progress, stop);
  }
  void cancel(std::uint64_t requestId) noexcept override { commands_.cancel(requestId); }
  void shutdownWhenIdle() noexcept override { commands_.shutdownWhenIdle(); }
  void attach(PanelStatePublisher publisher) noexcept override { slot_->attach(std::move(publisher)); }

 private:
  std::shared_ptr<RunSlot> slot_;
  PanelClosureRouter commands_;
};

}  // namespace

int main(int argc, char** argv) {
  const PanelDaemonPackaging packaging = testDaemonPackaging();
  // Comes before any serving is set up: when the install argument is given, the process exits
  // inside this call.
  PanelSelfInstallEntry::installSelfIfAsked(packaging, argc, argv);

  auto slot = std::make_shared<RunSlot>();
  const AAXPanelDaemon::Settings settings = testDaemonSettings();
  // The watchdog asks the same slot the router uses, so a run waiting to be cancelled still counts
  // as running.
  const AAXPanelDaemon::IdleWatchdog watchdog{std::chrono::seconds(300), [slot] { return slot->isRunning(); }};
  platform::SteadyClock clock;
  AAXPanelDaemon::main(packaging, std::make_shared<TestRouter>(slot), settings, watchdog, clock, clock);
  return 0;
}
