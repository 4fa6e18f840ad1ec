// PTSLSessionWatcher: tells the rest of the system when Pro Tools quits and when a session is
// opened, created or closed in it.
//
// It joins two sources. The workspace's launch and termination notifications: on each (whichever
// application it concerns) and once on start(), it asks its probe whether Pro Tools runs. And the
// scripting client's session event stream, which it keeps subscribed for as long as the probe says
// Pro Tools runs, subscribing again `retryInterval` after every end or failure of a subscription.
// Everything it learns comes out of events(), in order:
//   - every value of the client's streams, unchanged ("subscribed" included);
//   - proToolsQuit once for each change from running to not running, published by the watcher
//     itself once it has cancelled the subscription (nothing of that subscription follows it).
// Failures of a subscription never reach the reader; they are logged in the scripting log and
// retried while Pro Tools runs. When a subscription ends while Pro Tools does not run, the watcher
// waits for a probe (on the next launch or termination) that finds it running again.
//
// The helper's and the panel's composition roots each build one over a scripting client of their
// own, the workspace detection as probe and a retry interval of 1.0 s, and hand it to the session
// manager as a ProToolsSessionWatching.
//
// Threads: start() starts a probe thread; each subscription runs on a thread of its own. Only the
// latest probe takes effect: an answer that arrives after a newer probe was asked for is dropped.
// State is kept behind one mutex that no thread holds across a wait. stop() and the destructor
// cancel and join every thread. start() and stop() are safe from any thread, except from inside the
// client's stream, the probe or a workspace observer.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Workspace/WorkspaceNotificationCenter.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"
#include "VardaProToolsKit/Protocols/ProToolsDetecting.h"
#include "VardaProToolsKit/Protocols/ProToolsSessionWatching.h"

namespace varda::protools {

class PTSLSessionWatcher final : public ProToolsSessionWatching {
 public:
  // Stores its collaborators and creates events(); starts nothing. `retryInterval` is in seconds:
  // finite, not negative, and below 2^64 nanoseconds (throws std::invalid_argument otherwise).
  // `notifications` and `sleeper` (which measures the retry pause) must outlive the watcher.
  PTSLSessionWatcher(std::shared_ptr<PTSLClient> client, std::shared_ptr<ProToolsDetecting> detection,
                     double retryInterval, platform::WorkspaceNotificationCenter& notifications,
                     platform::Sleeper& sleeper);
  // stop(), then finishes events(): a reader's loop over it ends.
  ~PTSLSessionWatcher() override;

  PTSLSessionWatcher(const PTSLSessionWatcher&) = delete;
  PTSLSessionWatcher& operator=(const PTSLSessionWatcher&) = delete;

  std::shared_ptr<ProToolsSessionEventStream> events() const override;

  // Observes launches and terminations and probes once, at once. Does nothing when started.
  void start() override;
  // Cancels the subscription and the probe, removes the observers and joins every thread. Keeps
  // events() open with what was not read, and keeps the last probe's answer, so a start() while
  // Pro Tools still runs publishes no proToolsQuit.
  void stop() override;

  double retryInterval() const { return retryInterval_; }
  // The retry pause in whole nanoseconds (the interval times 10^9, truncated).
  std::uint64_t retryNanoseconds() const { return retryNanoseconds_; }

 private:
  class EventChannel;

  void requestProbe();
  void runProbes(std::stop_token stop);
  // Applies a probe's answer. Needs mutex_ held.
  void applyProbeLocked(bool running);
  void openStreamIfNeededLocked();
  void cancelStreamLocked();
  void runSubscription(std::stop_token stop);
  // Joins the subscription threads that have ended or been cancelled. Without mutex_ held.
  void joinRetired();

  const std::shared_ptr<PTSLClient> client_;
  const std::shared_ptr<ProToolsDetecting> detection_;
  const double retryInterval_;
  const std::uint64_t retryNanoseconds_;
  platform::WorkspaceNotificationCenter& notifications_;
  platform::Sleeper& sleeper_;
  const std::shared_ptr<EventChannel> events_;

  // Serialises start() and stop(), which wait for threads; no thread of the watcher takes it.
  std::mutex lifecycleMutex_;

  std::mutex mutex_;
  std::condition_variable_any probeRequested_;
  std::uint64_t probesRequested_ = 0;
  std::uint64_t probesTaken_ = 0;
  std::vector<platform::WorkspaceNotificationCenter::ObserverToken> observers_;
  bool started_ = false;
  bool proToolsWasRunning_ = false;
  // Not joinable when there is no subscription task.
  std::jthread streamTask_;
  std::jthread syncTask_;
  // Subscription threads that are over or cancelled, waiting to be joined.
  std::vector<std::jthread> retired_;
};

}  // namespace varda::protools
