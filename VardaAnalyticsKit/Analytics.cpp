/*
 * Routes usage reports to whichever sink is current. One process-wide State holds that sink, its
 * lock and the started flag; the reporting calls fetch the sink through currentSink() and call it
 * once the lock is released. Starting with a configuration puts a PostHogSink in place and sets
 * the flag, while starting with a sink only swaps it. Flushing goes past the sink, straight to the
 * shared client.
 */
#include "VardaAnalyticsKit/Analytics.h"

#include "VardaAnalyticsKit/AnalyticsLog.h"
#include "VardaAnalyticsKit/NoopAnalyticsSink.h"
#include "VardaAnalyticsKit/PostHogClient.h"
#include "VardaAnalyticsKit/PostHogSink.h"

#include <mutex>
#include <utility>

namespace varda::analytics {
namespace {

// The facade's process-wide state, made on first use and never released.
struct State {
  std::mutex lock;
  // Never null: it begins as the no-op sink and a null replacement is turned into one, so callers
  // use it unchecked.
  std::shared_ptr<AnalyticsSink> sink = std::make_shared<NoopAnalyticsSink>();
  bool started = false;
};

State& state() {
  // Never deleted, so reports made while static objects are being destroyed at exit still find the
  // state.
  static State* instance = new State();
  return *instance;
}

// The returned shared_ptr keeps a sink alive through a call even if another thread replaces it
// meanwhile.
std::shared_ptr<AnalyticsSink> currentSink() {
  auto& s = state();
  std::lock_guard guard(s.lock);
  return s.sink;
}

// Only absent or zero-length text counts; a single space does not.
bool isBlank(const std::optional<std::string>& text) { return !text || text->empty(); }

}  // namespace

void Analytics::start(const AnalyticsConfiguration& configuration) {
  if (isBlank(configuration.apiKey) || isBlank(configuration.host)) {
    AnalyticsLog::logger().notice("analytics: no API key/host — running with the no-op sink");
    return;
  }
  auto& s = state();
  {
    std::lock_guard guard(s.lock);
    if (s.started) {
      AnalyticsLog::logger().notice("analytics: start called twice, ignoring the second");
      return;
    }
  }
  try {
    auto sink = std::make_shared<PostHogSink>(configuration);
    {
      std::lock_guard guard(s.lock);
      s.sink = std::move(sink);
      // Reached only once the PostHogSink exists: if its constructor throws, the earlier sink
      // stays and a later start can try again.
      s.started = true;
    }
    if (!configuration.superProperties.empty()) {
      platform::Dictionary properties;
      for (const auto& [key, value] : configuration.superProperties) properties.set(key, value);
      // Registered on the client itself, not through the current sink, and skipped when there is
      // no client.
      if (auto* client = PostHogClient::shared()) client->registerProperties(properties);
    }
  } catch (const std::exception& error) {
    AnalyticsLog::logger().error("analytics: the client could not be set up: {}", error.what());
  }
}

void Analytics::start(std::shared_ptr<AnalyticsSink> sink) {
  if (!sink) sink = std::make_shared<NoopAnalyticsSink>();
  auto& s = state();
  std::lock_guard guard(s.lock);
  s.sink = std::move(sink);
}

bool Analytics::isRecording() {
  auto& s = state();
  std::lock_guard guard(s.lock);
  return s.started;
}

void Analytics::capture(const std::string& event, const platform::Dictionary& properties) {
  currentSink()->capture(event, properties);
}

void Analytics::screen(const std::string& name, const std::optional<std::string>& pane) {
  try {
    // If this throws, the screen call below is skipped too, and one log line covers both.
    currentSink()->registerProperties(platform::Dictionary{{"screen", name}});
    platform::Dictionary properties;
    if (pane) properties.set("pane", *pane);
    currentSink()->screen(name, properties);
  } catch (...) {
    AnalyticsLog::logger().error("analytics: a screen report was dropped");
  }
}

void Analytics::identify(const std::string& userID, const std::optional<std::string>& email,
                         platform::Dictionary properties) {
  try {
    if (email) properties.set("email", *email);
    currentSink()->identify(userID, properties);
  } catch (...) {
    AnalyticsLog::logger().error("analytics: an identify report was dropped");
  }
}

void Analytics::reset() { currentSink()->reset(); }

void Analytics::registerProperties(const platform::Dictionary& properties) {
  currentSink()->registerProperties(properties);
}

bool Analytics::flush(std::chrono::milliseconds timeout) {
  auto* client = PostHogClient::shared();
  // Without a client there is nothing to deliver, which counts as success. A sink set directly is
  // not flushed here.
  return client == nullptr || client->flush(timeout);
}

}  // namespace varda::analytics
