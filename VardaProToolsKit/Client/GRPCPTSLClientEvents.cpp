// The session event stream: a subscription and PTSL's streamed PollEvents on hosts from 2025.6, a
// poll of the session name every 2 seconds on older or unknown hosts. Each stream owns one worker
// thread that produces its events into an unbounded buffer its one reader takes them from.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "Platform/Concurrency/CancellableWait.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Text/Normalization.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Client/PTSLFailureClassification.h"
#include "VardaProToolsKit/Client/SessionEventDecoding.h"
#include "VardaProToolsKit/Messaging/Events/BodySubscribeToEvents.h"
#include "VardaProToolsKit/Models/PtslLog.h"

namespace varda::protools {
namespace {

// The identity under which a stream registers; an existing registration is reused whatever its
// names.
constexpr const char* kEventCompanyName = "Varda!";
constexpr const char* kEventApplicationName = "Orvin 2";

constexpr std::chrono::seconds kLegacyPollInterval{2};

}  // namespace

// One stream: the buffer between its worker (the producer) and its reader. The worker holds the
// client weakly until it starts, then keeps it alive for its run; a client gone before the start
// ends the stream normally. A reader who stops reading, by cancelling its read or the stream, ends
// the stream: the worker is stopped at once (every wait of the producer takes the worker's stop
// token, and stopping it cancels the streamed poll). Destroying the stream stops the worker too and
// joins it.
class GRPCPTSLClient::SessionEventFeed final : public ProToolsSessionEventStream {
 public:
  SessionEventFeed(std::weak_ptr<GRPCPTSLClient> client, std::shared_ptr<platform::Sleeper> sleeper)
      : client_(std::move(client)), sleeper_(std::move(sleeper)) {
    worker_ = std::jthread([this](std::stop_token stop) { run(stop); });
  }
  ~SessionEventFeed() override {
    worker_.request_stop();
    worker_.join();
  }

  SessionEventFeed(const SessionEventFeed&) = delete;
  SessionEventFeed& operator=(const SessionEventFeed&) = delete;

  std::optional<ProToolsSessionEvent> next(std::stop_token stop) override {
    std::unique_lock lock(mutex_);
    try {
      platform::waitCancellable(lock, changed_, stop, [&] { return cancelled_ || finished_ || !buffer_.empty(); });
    } catch (const platform::CancellationError&) {
      // Nobody is left listening: the producer and its call end with the read.
      lock.unlock();
      cancel();
      throw;
    }
    if (cancelled_) return std::nullopt;
    if (!buffer_.empty()) {
      const ProToolsSessionEvent event = buffer_.front();
      buffer_.pop_front();
      return event;
    }
    // The failure is reported once; later reads find the stream simply finished.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    return std::nullopt;
  }

  void cancel() override {
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
    }
    changed_.notify_all();
    worker_.request_stop();
  }

  // Producer side, on the worker.
  void deliver(ProToolsSessionEvent event) {
    {
      std::lock_guard lock(mutex_);
      buffer_.push_back(event);
    }
    changed_.notify_all();
  }
  platform::Sleeper& sleeper() const { return *sleeper_; }

 private:
  void run(std::stop_token stop) {
    std::exception_ptr failure;
    try {
      if (const std::shared_ptr<GRPCPTSLClient> client = client_.lock()) client->produceSessionEvents(*this, stop);
    } catch (const platform::CancellationError&) {
      // The reader stopped listening; nobody is left to tell.
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
      failure_ = failure;
    }
    changed_.notify_all();
  }

  const std::weak_ptr<GRPCPTSLClient> client_;
  const std::shared_ptr<platform::Sleeper> sleeper_;

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<ProToolsSessionEvent> buffer_;
  bool finished_ = false;
  bool cancelled_ = false;
  std::exception_ptr failure_;

  // Last, so the worker is stopped and joined before the state it uses goes away.
  std::jthread worker_;
};

void GRPCPTSLClient::setSleeperForEvents(std::shared_ptr<platform::Sleeper> sleeper) {
  std::lock_guard lock(mutex_);
  eventSleeper_ = std::move(sleeper);
}

std::shared_ptr<platform::Sleeper> GRPCPTSLClient::sleeperForEvents() const {
  {
    std::lock_guard lock(mutex_);
    if (eventSleeper_) return eventSleeper_;
  }
  // The process-wide steady clock, never released.
  return std::shared_ptr<platform::Sleeper>(std::shared_ptr<platform::Sleeper>(), &platform::SteadyClock::shared());
}

std::unique_ptr<ProToolsSessionEventStream> GRPCPTSLClient::sessionEventStream() {
  // shared_from_this: clients are always made with std::make_shared (see the type's comment).
  return std::make_unique<SessionEventFeed>(std::weak_ptr<GRPCPTSLClient>(shared_from_this()), sleeperForEvents());
}

void GRPCPTSLClient::produceSessionEvents(SessionEventFeed& feed, std::stop_token stop) {
  connect(kEventCompanyName, kEventApplicationName, stop);
  if (PTSLVocabulary::hasEvents(hostVersion())) {
    streamSubscribedSessionEvents(feed, stop);
  } else {
    pollLegacySessionEvents(feed, feed.sleeper(), stop);
  }
}

void GRPCPTSLClient::streamSubscribedSessionEvents(SessionEventFeed& feed, std::stop_token stop) {
  const Tolerance alreadySubscribed = [](const std::vector<PTSLCommandError>& errors) {
    return PTSLFailureClassification::isAlreadySubscribed(errors);
  };
  perform(PTSLCommand::subscribeToEvents, std::optional<BodySubscribeToEvents>(BodySubscribeToEvents::sessionLifecycle()),
          alreadySubscribed, true, stop);
  ptslLog().debug("PTSL [events] subscription live");
  feed.deliver(ProToolsSessionEvent::subscribed);

  // The streamed poll bypasses the command path: its replies are events, never judged.
  PTSLRequest request;
  request.taskId = takeTaskId();
  request.command = PTSLCommand::pollEvents;
  request.sessionId = sessionId();
  request.headerVersion = headerVersion();
  const std::unique_ptr<PTSLResponseStream> replies = transport()->stream(request);
  const std::stop_callback endCall(stop, [&replies] { replies->cancel(); });
  while (const std::optional<PTSLResponse> reply = replies->next(stop)) {
    if (const auto event = decodeSessionEvent(reply->bodyJSON)) feed.deliver(*event);
  }
}

void GRPCPTSLClient::pollLegacySessionEvents(SessionEventFeed& feed, platform::Sleeper& sleeper,
                                             std::stop_token stop) {
  ptslLog().info("PTSL [events] legacy host → polling GetSessionName");
  feed.deliver(ProToolsSessionEvent::subscribed);
  std::optional<std::string> last = legacySessionName(stop);
  while (!stop.stop_requested()) {
    sleeper.sleepFor(kLegacyPollInterval, stop);
    std::optional<std::string> current = legacySessionName(stop);
    if (current && (!last || !platform::Normalization::canonicallyEqual(*last, *current))) {
      // A different session replaced the last one: only its opening is reported.
      feed.deliver(ProToolsSessionEvent::opened);
    } else if (!current && last) {
      feed.deliver(ProToolsSessionEvent::closed);
    }
    last = std::move(current);
  }
}

}  // namespace varda::protools
