// AnalyticsEvent: the helper's usage events, each with its event name and its properties exactly
// as the analytics service receives them. DaemonAnalytics, the request handlers (session_processed)
// and the account service (signup_completed) build events here and send them through
// DaemonAnalytics::capture.
//
// Properties follow one rule: an absent optional is left out, never sent as null. A plain value.
#pragma once

#include "Orvin2PanelDaemon/Models/Analytics/SessionProcessedProperties.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Coding/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvin2 {

struct AnalyticsEvent {
  enum class SignupMethod { email, google };
  static constexpr platform::RawValueTable<SignupMethod, 2> kSignupMethodCases{
      "SignupMethod", {{{SignupMethod::email, "email"}, {SignupMethod::google, "google"}}}};
  friend constexpr const auto& rawValueTable(SignupMethod) { return kSignupMethodCases; }

  enum class BlockReason { accessibilityDenied, ptMissing, ptslUnavailable, relocationRequired };
  static constexpr platform::RawValueTable<BlockReason, 4> kBlockReasonCases{
      "BlockReason",
      {{{BlockReason::accessibilityDenied, "accessibility_denied"},
        {BlockReason::ptMissing, "pt_missing"},
        {BlockReason::ptslUnavailable, "ptsl_unavailable"},
        {BlockReason::relocationRequired, "relocation_required"}}}};
  friend constexpr const auto& rawValueTable(BlockReason) { return kBlockReasonCases; }

  enum class PresetType { print, importPreset, favouriteSet };
  static constexpr platform::RawValueTable<PresetType, 3> kPresetTypeCases{
      "PresetType",
      {{{PresetType::print, "print"}, {PresetType::importPreset, "import_preset"}, {PresetType::favouriteSet, "favourite_set"}}}};
  friend constexpr const auto& rawValueTable(PresetType) { return kPresetTypeCases; }

  enum class Severity { error, crash };
  static constexpr platform::RawValueTable<Severity, 2> kSeverityCases{
      "Severity", {{{Severity::error, "error"}, {Severity::crash, "crash"}}}};
  friend constexpr const auto& rawValueTable(Severity) { return kSeverityCases; }

  // The cases, each with its data. The helper never sends EnvironmentReady, FirstValueReached,
  // PresetSaved and AppError; they are part of the vocabulary the products share.
  struct AppLaunched {
    bool isFirst = false;
    std::optional<std::int64_t> daysSinceLast;
    friend bool operator==(const AppLaunched&, const AppLaunched&) = default;
  };
  struct SignupCompleted {
    SignupMethod method = SignupMethod::email;
    friend bool operator==(const SignupCompleted&, const SignupCompleted&) = default;
  };
  struct EnvironmentReady {
    std::optional<std::string> ptVersion;
    std::optional<std::string> ptslVersion;
    friend bool operator==(const EnvironmentReady&, const EnvironmentReady&) = default;
  };
  struct OnboardingBlocked {
    BlockReason reason = BlockReason::accessibilityDenied;
    friend bool operator==(const OnboardingBlocked&, const OnboardingBlocked&) = default;
  };
  struct SessionProcessed {
    SessionProcessedProperties properties;
    friend bool operator==(const SessionProcessed&, const SessionProcessed&) = default;
  };
  struct FirstValueReached {
    std::string runType;
    std::optional<std::int64_t> minutesSinceFirstLaunch;
    std::optional<std::int64_t> daysSinceSignup;
    friend bool operator==(const FirstValueReached&, const FirstValueReached&) = default;
  };
  struct PresetSaved {
    PresetType presetType = PresetType::print;
    friend bool operator==(const PresetSaved&, const PresetSaved&) = default;
  };
  struct AppError {
    Severity severity = Severity::error;
    std::string domain;
    std::string code;
    friend bool operator==(const AppError&, const AppError&) = default;
  };

  using Case = std::variant<AppLaunched, SignupCompleted, EnvironmentReady, OnboardingBlocked, SessionProcessed,
                            FirstValueReached, PresetSaved, AppError>;
  Case event;

  // "app_launched", "signup_completed", "environment_ready", "onboarding_blocked",
  // "session_processed", "first_value_reached", "preset_saved" or "app_error".
  std::string_view name() const;

  // The event's properties (see the type comment):
  //   appLaunched       "is_first", "days_since_last"
  //   signupCompleted   "method"
  //   environmentReady  "pt_version", "ptsl_version"
  //   onboardingBlocked "reason"
  //   sessionProcessed  SessionProcessedProperties::wireProperties
  //   firstValueReached "run_type", "minutes_since_first_launch", "days_since_signup"
  //   presetSaved       "preset_type"
  //   appError          "severity", "domain", "code"
  platform::Dictionary properties() const;

  friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

}  // namespace orvin2
