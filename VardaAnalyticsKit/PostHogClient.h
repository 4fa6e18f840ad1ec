// PostHogClient: the client of the analytics service. It turns each report into one JSON event and
// delivers it in the background, so that reporting never blocks or fails the code that reports.
//
// One client per process is set up by PostHogSink (setUpShared); tests make clients of their own.
//
// Every event is POSTed to "<host>/capture/" as
//   {"api_key": <key>, "event": <name>, "distinct_id": <id>,
//    "properties": <the event's properties over the registered super properties>,
//    "timestamp": <ISO 8601 UTC with milliseconds, taken when the event was reported>}
// Entries whose value is null are left out of every property map. The distinct id is the
// identified user's id after identify(), otherwise an anonymous UUID; both are kept in the
// identity store (when one is given) under keys of the client's own, so they survive restarts.
// identify() sends "$identify" with the person properties under "$set" and the anonymous id under
// "$anon_distinct_id"; reset() forgets the user and starts a new anonymous id; screen() sends
// "$screen" with "$screen_name".
//
// Delivery: a bounded queue drained by one sender thread, one request per event, each with a short
// time-out. When the queue is full the oldest waiting event is dropped; a failed or refused
// delivery is dropped too. Both are logged, never with the key or the event's content.
//
// Thread safety: every member may be called from any thread at once. Events reported from one
// thread are sent in the order reported.
#pragma once

#include "Platform/Coding/Value.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Http/HttpClient.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace varda::analytics {

class PostHogClient {
 public:
  struct Configuration {
    // The analytics project's key, sent as "api_key" with every event.
    std::string projectToken;
    // The service's base address; a trailing "/" is ignored.
    std::string host;
    // Automatic screen views and application-lifecycle events: this client sends neither, so the
    // switches only record what the caller asked for.
    bool capturesScreenViews = false;
    bool capturesApplicationLifecycleEvents = false;
    // See AnalyticsConfiguration::capturesCrashes.
    bool capturesCrashes = false;
    // Where the distinct ids are kept (see the type comment); none keeps them in memory.
    std::optional<platform::Defaults> identityStore;
    // The HTTP client deliveries go through; none makes a CurlHttpClient.
    std::shared_ptr<platform::HttpClient> httpClient;
    // Events waiting for delivery at most; more drop the oldest.
    std::size_t maximumQueuedEvents = 1000;
    // The time-out of one delivery.
    std::chrono::milliseconds requestTimeout{10000};
  };

  // The identity store's keys.
  static constexpr std::string_view kAnonymousIdKey = "varda.analytics.posthog.anonymousId";
  static constexpr std::string_view kUserIdKey = "varda.analytics.posthog.userId";

  explicit PostHogClient(Configuration configuration);
  // Stops the sender at once; events still waiting are dropped (call flush first to deliver them).
  ~PostHogClient();

  PostHogClient(const PostHogClient&) = delete;
  PostHogClient& operator=(const PostHogClient&) = delete;

  // Sets up the process's shared client; a client already set up stays and `configuration` is
  // ignored. Returns the shared client.
  static PostHogClient& setUpShared(Configuration configuration);
  // The shared client, or nullptr while none has been set up. It lives until the process ends.
  static PostHogClient* shared();

  void capture(const std::string& event, const platform::Dictionary& properties) noexcept;
  void screen(const std::string& name, const platform::Dictionary& properties) noexcept;
  void identify(const std::string& userID, const platform::Dictionary& userProperties) noexcept;
  void reset() noexcept;
  // Merges `properties` into the super properties (a key given again takes the new value).
  void registerProperties(const platform::Dictionary& properties) noexcept;

  // The id events are sent under now.
  std::string distinctId() const;

  // Waits until every event reported before the call has been delivered or dropped, for at most
  // `timeout`; returns whether that happened in time. Used at exit and by tests.
  bool flush(std::chrono::milliseconds timeout);

 private:
  void enqueue(const std::string& event, const std::string& distinctId, platform::Dictionary properties) noexcept;
  void runSender(std::stop_token stop);
  void deliver(const std::string& body, std::stop_token stop) noexcept;
  void storeIdentity() noexcept;

  const std::string projectToken_;
  const std::string captureUrl_;
  const std::chrono::milliseconds requestTimeout_;
  const std::size_t maximumQueuedEvents_;
  std::shared_ptr<platform::HttpClient> http_;

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::optional<platform::Defaults> identityStore_;
  std::string anonymousId_;
  std::optional<std::string> userId_;
  platform::Dictionary superProperties_;
  std::deque<std::string> queue_;  // JSON bodies, oldest first
  std::size_t inFlight_ = 0;

  std::jthread sender_;  // last: started once everything above exists, stopped first
};

}  // namespace varda::analytics
