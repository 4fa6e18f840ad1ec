/*
 * Pins the analytics vocabulary as it is sent: the name and property dictionary an event produces,
 * the raw texts that turn back into nested enumerations, and the reduction of a kernel release to
 * three numbers. The event checks run from one table, so a further case is one more row. No
 * analytics sink is started here.
 */
#include "Orvin2PanelDaemon/CoreServices/Analytics/AnalyticsEvent.h"

#include "Orvin2PanelDaemon/CoreServices/Analytics/DaemonAnalytics.h"

#include <gtest/gtest.h>

namespace orvin2 {
namespace {

using Event = AnalyticsEvent;

TEST(AnalyticsEventTest, NamesAndPropertiesLeaveAbsentValuesOut) {
  SessionProcessedProperties processed;
  processed.type = SessionProcessedProperties::RunType::organize;
  struct Case {
    Event event;
    std::string_view name;
    platform::Dictionary properties;
  };
  // An optional left at nullopt must be missing from the dictionary, not present with an empty
  // value: AppLaunched{true, nullopt} gives is_first alone, while AppLaunched{false, 3} adds
  // days_since_last.
  const Case cases[] = {
      {Event{Event::AppLaunched{true, std::nullopt}}, "app_launched", {{"is_first", true}}},
      {Event{Event::AppLaunched{false, 3}}, "app_launched", {{"is_first", false}, {"days_since_last", 3}}},
      {Event{Event::SignupCompleted{Event::SignupMethod::google}}, "signup_completed", {{"method", "google"}}},
      {Event{Event::EnvironmentReady{"2025.6", std::nullopt}}, "environment_ready", {{"pt_version", "2025.6"}}},
      {Event{Event::OnboardingBlocked{Event::BlockReason::ptslUnavailable}}, "onboarding_blocked",
       {{"reason", "ptsl_unavailable"}}},
      {Event{Event::SessionProcessed{processed}}, "session_processed", processed.wireProperties()},
      {Event{Event::FirstValueReached{"export", std::nullopt, 2}}, "first_value_reached",
       {{"run_type", "export"}, {"days_since_signup", 2}}},
      {Event{Event::PresetSaved{Event::PresetType::favouriteSet}}, "preset_saved", {{"preset_type", "favourite_set"}}},
      {Event{Event::AppError{Event::Severity::crash, "ptsl", "timeout"}}, "app_error",
       {{"severity", "crash"}, {"domain", "ptsl"}, {"code", "timeout"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.event.name(), c.name);
    EXPECT_EQ(c.event.properties(), c.properties) << c.name;
  }
}

// Matching goes by the wire spelling, not the enumerator's name: "pt_missing" parses, "ptMissing"
// gives nullopt.
TEST(AnalyticsEventTest, NestedEnumerationsAreBuiltFromTheirRawText) {
  EXPECT_EQ(platform::fromRawValue<Event::BlockReason>("pt_missing"), Event::BlockReason::ptMissing);
  EXPECT_EQ(platform::fromRawValue<Event::BlockReason>("ptMissing"), std::nullopt);
  EXPECT_EQ(platform::fromRawValue<Event::SignupMethod>("email"), Event::SignupMethod::email);
  EXPECT_EQ(platform::fromRawValue<Event::PresetType>("import_preset"), Event::PresetType::importPreset);
  EXPECT_EQ(platform::fromRawValue<Event::Severity>("fatal"), std::nullopt);
}

TEST(DaemonAnalyticsVersionTest, OsVersionIsThreeNumbers) {
  const std::pair<const char*, const char*> cases[] = {
      {"6.1.0-18-amd64", "6.1.0"}, {"5.15", "5.15.0"},     {"14.6.1", "14.6.1"},
      {"4.19.260+", "4.19.260"},   {"6.10.14.2", "6.10.14"}, {"", "0.0.0"},
      {"linux", "0.0.0"},          {"007.01.3", "7.1.3"},
  };
  for (const auto& [release, expected] : cases) EXPECT_EQ(DaemonAnalytics::versionTriple(release), expected) << release;
  // The value depends on the machine, so only the result for unusable text is ruled out.
  EXPECT_NE(DaemonAnalytics::osVersion(), "0.0.0");
}

}  // namespace
}  // namespace orvin2
