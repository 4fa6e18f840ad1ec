/*
 * Encodes reports as JSON on the caller's thread and posts them one at a time from a background
 * thread. capture, screen and identify end in enqueue, which merges in the super properties and
 * queues the finished body; runSender takes bodies off and passes them to deliver. One mutex
 * guards the queue, the in-flight count, the ids and the super properties, and one condition
 * variable serves both the sender and flush. Encoding and sending happen outside the mutex, so a
 * slow service does not hold up reporters. A queued body is final: a later identify or reset does
 * not alter it.
 */
#include "VardaAnalyticsKit/PostHogClient.h"

#include "Platform/Coding/JsonCoding.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Http/CurlHttpClient.h"
#include "Platform/Http/HttpError.h"
#include "Platform/Uuid/Uuid.h"
#include "VardaAnalyticsKit/AnalyticsLog.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <exception>
#include <utility>

namespace varda::analytics {
namespace {

// Strips all trailing slashes first, so "host" and "host//" both give "host/capture/".
std::string captureUrlFor(std::string host) {
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host + "/capture/";
}

// "2026-12-17T01:40:00.123Z"
std::string timestampNow() {
  const auto now = std::chrono::system_clock::now();
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // tm counts years from 1900 and months from 0: 126 and 11 print as 2026 and 12.
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                     utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(milliseconds));
}

// Sets every entry of `from` into `into`, leaving out null values.
void merge(platform::Dictionary& into, const platform::Dictionary& from) {
  for (const auto& [key, value] : from) {
    // A null also removes a key already in `into`: {a: null, b: 2} over {a: 1} leaves {b: 2}. An
    // event can thus suppress a super property for itself, and registering a null unregisters one.
    if (value.isNull()) {
      into.erase(key);
    } else {
      into.set(key, value);
    }
  }
}

std::optional<std::string> storedText(const std::optional<platform::Defaults>& store, std::string_view key) {
  if (!store) return std::nullopt;
  auto text = store->string(key);
  if (text && text->empty()) return std::nullopt;
  return text;
}

std::atomic<PostHogClient*> sharedClient{nullptr};
std::mutex sharedSetUp;

}  // namespace

// A queue limit of 0 is raised to 1, because enqueue pops the front of a full queue before it
// pushes and so needs a full queue to hold something.
PostHogClient::PostHogClient(Configuration configuration)
    : projectToken_(std::move(configuration.projectToken)),
      captureUrl_(captureUrlFor(std::move(configuration.host))),
      requestTimeout_(configuration.requestTimeout),
      maximumQueuedEvents_(std::max<std::size_t>(1, configuration.maximumQueuedEvents)),
      http_(configuration.httpClient ? std::move(configuration.httpClient)
                                     : std::make_shared<platform::CurlHttpClient>()),
      identityStore_(std::move(configuration.identityStore)) {
  if (configuration.capturesCrashes) {
    AnalyticsLog::logger().notice("analytics: crash capture is not available on this platform");
  }
  auto anonymousId = storedText(identityStore_, kAnonymousIdKey);
  // Must be loaded before storeIdentity runs below: that call removes the stored user id when
  // userId_ is empty, which would lose a user whose anonymous id alone was missing.
  userId_ = storedText(identityStore_, kUserIdKey);
  if (anonymousId) {
    anonymousId_ = std::move(*anonymousId);
  } else {
    anonymousId_ = platform::Uuid::random().text();
    storeIdentity();
  }
  sender_ = std::jthread([this](std::stop_token stop) { runSender(std::move(stop)); });
}

PostHogClient::~PostHogClient() {
  // Wakes the sender if it waits for events and signals the token handed to a running send; the
  // join then keeps the members alive until the thread has finished with them.
  sender_.request_stop();
  if (sender_.joinable()) sender_.join();
}

PostHogClient& PostHogClient::setUpShared(Configuration configuration) {
  std::lock_guard lock(sharedSetUp);
  // Checked under the lock, so two callers racing here still create one client. shared() takes no
  // lock and sees either nullptr or a fully constructed client.
  if (auto* existing = sharedClient.load()) return *existing;
  // Never released: events may be reported until the very end of the process.
  auto* client = new PostHogClient(std::move(configuration));
  sharedClient.store(client);
  return *client;
}

PostHogClient* PostHogClient::shared() { return sharedClient.load(); }

void PostHogClient::capture(const std::string& event, const platform::Dictionary& properties) noexcept {
  enqueue(event, distinctId(), properties);
}

void PostHogClient::screen(const std::string& name, const platform::Dictionary& properties) noexcept {
  try {
    platform::Dictionary screenProperties = properties;
    screenProperties.set("$screen_name", name);
    enqueue("$screen", distinctId(), std::move(screenProperties));
  } catch (...) {
    AnalyticsLog::logger().error("analytics: a screen report could not be built and was dropped");
  }
}

void PostHogClient::identify(const std::string& userID, const platform::Dictionary& userProperties) noexcept {
  try {
    std::string anonymousId;
    {
      std::lock_guard lock(mutex_);
      userId_ = userID;
      // Copied under the same lock that sets the user, so a concurrent reset cannot slip a new
      // anonymous id in between.
      anonymousId = anonymousId_;
    }
    storeIdentity();
    platform::Dictionary person;
    merge(person, userProperties);
    platform::Dictionary properties;
    properties.set("$set", std::move(person));
    properties.set("$anon_distinct_id", std::move(anonymousId));
    // Passes `userID` itself, not distinctId(), which another thread may have changed since the
    // lock was released.
    enqueue("$identify", userID, std::move(properties));
  } catch (...) {
    AnalyticsLog::logger().error("analytics: an identify report could not be built and was dropped");
  }
}

void PostHogClient::reset() noexcept {
  try {
    {
      std::lock_guard lock(mutex_);
      userId_.reset();
      anonymousId_ = platform::Uuid::random().text();
    }
    // Called after the lock is released, since storeIdentity takes the same non-recursive mutex.
    storeIdentity();
  } catch (...) {
    AnalyticsLog::logger().error("analytics: the identity could not be reset");
  }
}

void PostHogClient::registerProperties(const platform::Dictionary& properties) noexcept {
  try {
    std::lock_guard lock(mutex_);
    merge(superProperties_, properties);
  } catch (...) {
    AnalyticsLog::logger().error("analytics: super properties could not be registered");
  }
}

std::string PostHogClient::distinctId() const {
  std::lock_guard lock(mutex_);
  return userId_.value_or(anonymousId_);
}

bool PostHogClient::flush(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough, as the sender may still hold the last event. Events that other
  // threads report during the wait prolong it too.
  return changed_.wait_for(lock, timeout, [this] { return queue_.empty() && inFlight_ == 0; });
}

void PostHogClient::enqueue(const std::string& event, const std::string& distinctId,
                            platform::Dictionary properties) noexcept {
  try {
    platform::Dictionary merged;
    {
      std::lock_guard lock(mutex_);
      merged = superProperties_;
    }
    merge(merged, properties);
    const platform::Dictionary body{
        {"api_key", projectToken_},
        {"event", event},
        {"distinct_id", distinctId},
        {"properties", std::move(merged)},
        {"timestamp", timestampNow()},
    };
    std::string json = platform::JsonCoding::write(body, {.escapeSlashes = false});
    bool dropped = false;
    {
      std::lock_guard lock(mutex_);
      // With a limit of 1000 and 1000 waiting, the oldest goes and the size stays 1000. The event
      // being sent has left the queue and does not count.
      if (queue_.size() >= maximumQueuedEvents_) {
        queue_.pop_front();
        dropped = true;
      }
      queue_.push_back(std::move(json));
    }
    changed_.notify_all();
    if (dropped) AnalyticsLog::logger().notice("analytics: the queue is full, dropped the oldest event");
  } catch (const std::exception& error) {
    AnalyticsLog::logger().error("analytics: an event could not be encoded and was dropped: {}", error.what());
  } catch (...) {
    AnalyticsLog::logger().error("analytics: an event could not be encoded and was dropped");
  }
}

void PostHogClient::runSender(std::stop_token stop) {
  while (true) {
    std::string body;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, stop, [this] { return !queue_.empty(); });
      // The wait also returns on a stop request, possibly with events still queued; checking here
      // leaves those undelivered so that destruction need not wait for them.
      if (stop.stop_requested()) return;
      body = std::move(queue_.front());
      queue_.pop_front();
      // Counted under the same lock as the pop; otherwise flush could see an empty queue and
      // nothing in flight while this event is still unsent.
      ++inFlight_;
    }
    deliver(body, stop);
    {
      std::lock_guard lock(mutex_);
      --inFlight_;
    }
    // Lets flush check again now that the count has dropped.
    changed_.notify_all();
  }
}

void PostHogClient::deliver(const std::string& body, std::stop_token stop) noexcept {
  try {
    platform::HttpRequest request;
    request.method = "POST";
    request.url = captureUrl_;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = body;
    request.timeout = requestTimeout_;
    const platform::HttpResponse response = http_->send(request, stop);
    if (response.status < 200 || response.status > 299) {
      AnalyticsLog::logger().notice("analytics: the service refused an event (HTTP {}); dropped", response.status);
    }
  } catch (const platform::HttpError& error) {
    AnalyticsLog::logger().notice("analytics: an event could not be delivered (error {}); dropped",
                                  error.numericCode());
  } catch (const platform::CancellationError&) {
    // The client is going away; the event goes with it.
  } catch (...) {
    AnalyticsLog::logger().notice("analytics: an event could not be delivered; dropped");
  }
}

void PostHogClient::storeIdentity() noexcept {
  try {
    std::string anonymousId;
    std::optional<std::string> userId;
    {
      std::lock_guard lock(mutex_);
      if (!identityStore_) return;
      anonymousId = anonymousId_;
      userId = userId_;
    }
    // Defaults is safe for concurrent use; the store object itself is never reassigned.
    identityStore_->set(kAnonymousIdKey, anonymousId);
    // Without the removal, a user forgotten by reset would be loaded again at the next launch.
    if (userId) {
      identityStore_->set(kUserIdKey, *userId);
    } else {
      identityStore_->remove(kUserIdKey);
    }
  } catch (...) {
    AnalyticsLog::logger().notice("analytics: the analytics identity could not be stored");
  }
}

}  // namespace varda::analytics
