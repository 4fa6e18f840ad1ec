// DaemonAnalytics: the few places where the helper itself decides to report usage: it starts the
// analytics facade at start-up, turns the panel's analytics requests into an event or a super
// property, reports once that Accessibility was not granted, and sends the report of every
// finished run. Holds no state: the facade and the user defaults carry everything.
//
// Callers: the entry point (start, accessibilityDenied, flush on the way out); the router through
// DaemonAnalyticsRequestSink (handle); the import and export request handlers
// (sessionProcessed); the account service (capture with a SignupCompleted event).
//
// Thread safety: every function may be called from any thread; none fails or throws.
#pragma once

#include "Orvin2PanelDaemon/CoreConfig/AppConfig.h"
#include "Orvin2PanelDaemon/CoreServices/Analytics/AnalyticsEvent.h"
#include "Orvin2PanelDaemon/Models/Analytics/SessionProcessedProperties.h"
#include "Orvin2Shared/PanelWire/PanelAnalyticsRequest.h"
#include "Platform/Coding/Value.h"
#include "Platform/Defaults/Defaults.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace orvin2 {

class DaemonAnalytics {
 public:
  // Set in the standard user defaults once the accessibility-denied event has been reported.
  static constexpr std::string_view kAccessibilityDeniedReportedKey = "panel.analytics.accessibilityDeniedReported";
  static constexpr std::string_view kUnknownVersion = "unknown";

  struct StartOptions {
    // The helper bundle's short version text; "unknown" when it cannot be read.
    std::string appVersion = std::string(kUnknownVersion);
    // The helper's standard user defaults, where the analytics client keeps its ids between
    // launches; without them the ids last as long as the process.
    std::optional<platform::Defaults> standardDefaults;
    // Where "POSTHOG_API_KEY" and "POSTHOG_HOST" are looked up; null means AppConfig::shared().
    const AppConfig* config = nullptr;
  };

  DaemonAnalytics() = delete;

  // Looks up the analytics key and host; when either is missing logs "analytics: no PostHog key
  // in this helper — not reporting" (daemon log, info) and leaves analytics off. Otherwise starts
  // the facade with the super properties "product" "orvin2", "surface" "panel", "app_version" and
  // "os_version", logs "analytics: reporting" and registers "onboarding" false.
  static void start(const StartOptions& options);
  // start with the default options: version "unknown", no defaults, AppConfig::shared().
  static void start();

  // panelOpened: records the launch in `standardDefaults` (even when analytics is off) and sends
  // "app_launched"; tour: registers "onboarding" with the tour's state for every later event.
  static void handle(const PanelAnalyticsRequest& request, platform::Defaults& standardDefaults,
                     std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

  // Sends "onboarding_blocked" with reason "accessibility_denied" the first time it is called for
  // this defaults domain, ever; the mark is set before sending, so a denial reported while
  // analytics is off is never sent later.
  static void accessibilityDenied(platform::Defaults& defaults);

  // Sends `event` under its name with its properties.
  static void capture(const AnalyticsEvent& event);
  // Sends "session_processed" with the report's wire properties (see SessionProcessedReport).
  static void sessionProcessed(const SessionProcessedProperties& report);

  // Waits up to `timeout` for the reported events to be delivered; the entry point calls it on the
  // way out. True when everything went (or analytics is off).
  static bool flush(std::chrono::milliseconds timeout);

  // The running system's version as "major.minor.patch", from the kernel release.
  static std::string osVersion();
  // "6.1.0-18-amd64" -> "6.1.0", "5.15" -> "5.15.0": the leading dot-separated numbers, at most
  // three, missing ones as 0.
  static std::string versionTriple(std::string_view release);
};

}  // namespace orvin2
