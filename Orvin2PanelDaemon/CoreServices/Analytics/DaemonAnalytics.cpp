/*
 * Connects the helper's usage reports to the analytics facade. start configures the facade only
 * when both the key and the host are found; the reports that send an event all go through capture,
 * which asks the event for its name and properties. start, handle, accessibilityDenied and capture
 * catch standard exceptions and log them, so a failed report is dropped instead of disturbing the
 * caller. The system version sent with the events is cut down to three numbers by versionTriple.
 */
#include "Orvin2PanelDaemon/CoreServices/Analytics/DaemonAnalytics.h"

#include "Orvin2PanelDaemon/CoreUtils/DaemonLog.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "VardaAnalyticsKit/Analytics.h"
#include "VardaAnalyticsKit/LaunchHistory.h"

#include <sys/utsname.h>

#include <array>
#include <exception>

namespace orvin2 {
namespace {

using varda::analytics::Analytics;

// Counts in double so that fractions of a second survive the conversion.
platform::Date dateOf(std::chrono::system_clock::time_point time) {
  const auto seconds = std::chrono::duration<double>(time.time_since_epoch()).count();
  return platform::Date::fromUnixTime(seconds);
}

}  // namespace

void DaemonAnalytics::start() { start(StartOptions{}); }

void DaemonAnalytics::start(const StartOptions& options) {
  try {
    const AppConfig& config = options.config != nullptr ? *options.config : AppConfig::shared();
    const auto apiKey = config.optional(AppConfig::kPosthogApiKey);
    const auto host = config.optional(AppConfig::kPosthogHost);
    if (!apiKey || !host) {
      daemonLog().info("analytics: no PostHog key in this helper — not reporting");
      return;
    }
    varda::analytics::AnalyticsConfiguration configuration;
    configuration.apiKey = apiKey;
    configuration.host = host;
    configuration.superProperties = {
        {"product", "orvin2"},
        {"surface", "panel"},
        {"app_version", options.appVersion.empty() ? std::string(kUnknownVersion) : options.appVersion},
        {"os_version", osVersion()},
    };
    configuration.capturesCrashes = false;
    configuration.identityStore = options.standardDefaults;
    Analytics::start(configuration);
    daemonLog().info("analytics: reporting");
    // Follows the start of the facade, and sets the same key that a tour request later overwrites
    // in handle.
    Analytics::registerProperties({{"onboarding", false}});
  } catch (const std::exception& error) {
    daemonLog().error("analytics: could not start: {}", error.what());
  }
}

void DaemonAnalytics::handle(const PanelAnalyticsRequest& request, platform::Defaults& standardDefaults,
                             std::chrono::system_clock::time_point now) {
  try {
    switch (request.kind) {
      case PanelAnalyticsRequest::Kind::panelOpened: {
        // Has to come before capture, because the launch record supplies both fields of the event.
        const auto launch = varda::analytics::LaunchHistory::record(false, standardDefaults, dateOf(now));
        capture(AnalyticsEvent{AnalyticsEvent::AppLaunched{launch.isFirst, launch.daysSinceLast}});
        break;
      }
      case PanelAnalyticsRequest::Kind::tour:
        // Sends no event of its own; it only changes the property that goes with later ones.
        Analytics::registerProperties({{"onboarding", request.active}});
        break;
    }
  } catch (const std::exception& error) {
    daemonLog().error("analytics: a panel report was dropped: {}", error.what());
  }
}

void DaemonAnalytics::accessibilityDenied(platform::Defaults& defaults) {
  try {
    if (defaults.boolValue(kAccessibilityDeniedReportedKey)) return;
    defaults.set(kAccessibilityDeniedReportedKey, true);
    // capture handles its own standard exceptions, so a failed send does not reach the handler
    // below and the mark set above stays.
    capture(AnalyticsEvent{AnalyticsEvent::OnboardingBlocked{AnalyticsEvent::BlockReason::accessibilityDenied}});
  } catch (const std::exception& error) {
    daemonLog().error("analytics: the accessibility report was dropped: {}", error.what());
  }
}

void DaemonAnalytics::capture(const AnalyticsEvent& event) {
  try {
    Analytics::capture(std::string(event.name()), event.properties());
  } catch (const std::exception& error) {
    daemonLog().error("analytics: an event was dropped: {}", error.what());
  }
}

void DaemonAnalytics::sessionProcessed(const SessionProcessedProperties& report) {
  capture(AnalyticsEvent{AnalyticsEvent::SessionProcessed{report}});
}

bool DaemonAnalytics::flush(std::chrono::milliseconds timeout) { return Analytics::flush(timeout); }

std::string DaemonAnalytics::osVersion() {
  utsname name{};
  // If the kernel cannot be asked, the empty text makes versionTriple return "0.0.0".
  if (::uname(&name) != 0) return versionTriple("");
  return versionTriple(name.release);
}

std::string DaemonAnalytics::versionTriple(std::string_view release) {
  // Parts the loop never reaches keep their "0", which is how short or unreadable releases still
  // give three numbers.
  std::array<std::string, 3> parts{"0", "0", "0"};
  std::size_t index = 0;
  std::size_t position = 0;
  while (index < parts.size()) {
    std::size_t end = position;
    while (end < release.size() && release[end] >= '0' && release[end] <= '9') ++end;
    // No digit at this position ends the reading: "6.x" gives "6.0.0" and "v6.1" gives "0.0.0".
    if (end == position) break;
    // Drop leading zeros but keep one digit; bound the length so a hostile text stays short.
    std::string_view digits = release.substr(position, std::min<std::size_t>(end - position, 9));
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    parts[index++] = std::string(digits);
    // Only a dot leads on to another number, so "5.15-rc1" stops at the hyphen and gives "5.15.0".
    if (end >= release.size() || release[end] != '.') break;
    position = end + 1;
  }
  return parts[0] + "." + parts[1] + "." + parts[2];
}

}  // namespace orvin2
