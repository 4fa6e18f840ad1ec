// Analytics: the one door through which the helper reports usage events: the daemon's events, the
// session-processed report and the account service all call these static functions.
//
// Every call forwards to the current AnalyticsSink: NoopAnalyticsSink until start() succeeds, then
// PostHogSink for the rest of the process (there is no stop). Nothing is buffered here: a report
// made while the no-op sink is current is lost. No function fails, throws or waits for delivery.
//
// Thread safety: every function may be called from any thread. The current sink is read under a
// lock and called outside it, on the caller's thread; calls from one thread reach the sink in call
// order, calls from different threads in either order.
#pragma once

#include "Platform/Coding/Value.h"
#include "VardaAnalyticsKit/AnalyticsConfiguration.h"
#include "VardaAnalyticsKit/AnalyticsSink.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace varda::analytics {

class Analytics {
 public:
  Analytics() = delete;

  // Starts reporting: with a non-empty key and host, and only the first time, sets up the shared
  // client, makes a PostHogSink current, marks analytics as recording and registers the
  // configuration's super properties. A missing or empty key or host, or a second start, changes
  // nothing and logs why.
  static void start(const AnalyticsConfiguration& configuration);
  // Makes `sink` current (tests use it with a recording sink); isRecording() keeps its value and
  // nothing is logged. A null sink counts as a NoopAnalyticsSink.
  static void start(std::shared_ptr<AnalyticsSink> sink);

  // Whether a start(configuration) has succeeded.
  static bool isRecording();

  static void capture(const std::string& event, const platform::Dictionary& properties = {});
  // Registers {"screen": name} for later events, then reports the screen with {"pane": pane} when
  // a pane is given, otherwise no properties.
  static void screen(const std::string& name, const std::optional<std::string>& pane = std::nullopt);
  // Identifies the user; a given e-mail address is put in the properties under "email", replacing
  // any entry of that key.
  static void identify(const std::string& userID, const std::optional<std::string>& email,
                       platform::Dictionary properties = {});
  static void reset();
  // Properties every later event carries.
  static void registerProperties(const platform::Dictionary& properties);

  // Waits up to `timeout` for the shared client to deliver what was reported so far; true at once
  // when analytics never started. The helper calls it on its way out.
  static bool flush(std::chrono::milliseconds timeout);
};

}  // namespace varda::analytics
