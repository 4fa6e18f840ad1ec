/*
 * Maps an event to its wire name and its property dictionary. Both public methods pass the held
 * variant to a visitor with one overload per alternative, so a newly added alternative does not
 * compile until both visitors handle it. The property overloads fill a PropertyBuilder, except the
 * one for SessionProcessed, whose report builds its own dictionary.
 */
#include "Orvin2PanelDaemon/CoreServices/Analytics/AnalyticsEvent.h"

#include <utility>
#include <vector>

namespace orvin2 {
namespace {

// Entries written with optional values; absent ones are dropped when the map is built.
class PropertyBuilder {
 public:
  // Stores the entry unconditionally. Callers wrap plain values in platform::Value to reach this
  // overload, while bare optionals select the template below.
  PropertyBuilder& add(std::string key, platform::Value value) {
    properties_.set(std::move(key), std::move(value));
    return *this;
  }
  template <class T>
  PropertyBuilder& add(std::string key, const std::optional<T>& value) {
    // An empty optional leaves no key behind: AppLaunched without daysSinceLast yields just
    // "is_first", and with 3 it yields both keys.
    if (value) properties_.set(std::move(key), platform::Value(*value));
    return *this;
  }
  // Moves the entries out, so a builder is spent after this call; the uses below each build from a
  // temporary.
  platform::Dictionary build() { return std::move(properties_); }

 private:
  platform::Dictionary properties_;
};

// The views refer to string literals and so stay valid after the event is gone.
struct Name {
  std::string_view operator()(const AnalyticsEvent::AppLaunched&) const { return "app_launched"; }
  std::string_view operator()(const AnalyticsEvent::SignupCompleted&) const { return "signup_completed"; }
  std::string_view operator()(const AnalyticsEvent::EnvironmentReady&) const { return "environment_ready"; }
  std::string_view operator()(const AnalyticsEvent::OnboardingBlocked&) const { return "onboarding_blocked"; }
  std::string_view operator()(const AnalyticsEvent::SessionProcessed&) const { return "session_processed"; }
  std::string_view operator()(const AnalyticsEvent::FirstValueReached&) const { return "first_value_reached"; }
  std::string_view operator()(const AnalyticsEvent::PresetSaved&) const { return "preset_saved"; }
  std::string_view operator()(const AnalyticsEvent::AppError&) const { return "app_error"; }
};

struct Properties {
  platform::Dictionary operator()(const AnalyticsEvent::AppLaunched& e) const {
    return PropertyBuilder().add("is_first", platform::Value(e.isFirst)).add("days_since_last", e.daysSinceLast).build();
  }
  platform::Dictionary operator()(const AnalyticsEvent::SignupCompleted& e) const {
    return PropertyBuilder().add("method", platform::Value(platform::rawValue(e.method))).build();
  }
  platform::Dictionary operator()(const AnalyticsEvent::EnvironmentReady& e) const {
    // Both versions are optional, so this dictionary can be empty.
    return PropertyBuilder().add("pt_version", e.ptVersion).add("ptsl_version", e.ptslVersion).build();
  }
  platform::Dictionary operator()(const AnalyticsEvent::OnboardingBlocked& e) const {
    return PropertyBuilder().add("reason", platform::Value(platform::rawValue(e.reason))).build();
  }
  platform::Dictionary operator()(const AnalyticsEvent::SessionProcessed& e) const {
    return e.properties.wireProperties();
  }
  platform::Dictionary operator()(const AnalyticsEvent::FirstValueReached& e) const {
    // "run_type" is sent even when its text is empty; the two counts appear only when they are
    // known.
    return PropertyBuilder()
        .add("run_type", platform::Value(e.runType))
        .add("minutes_since_first_launch", e.minutesSinceFirstLaunch)
        .add("days_since_signup", e.daysSinceSignup)
        .build();
  }
  platform::Dictionary operator()(const AnalyticsEvent::PresetSaved& e) const {
    // rawValue gives the text from the enumeration's table, so importPreset goes out as
    // "import_preset"; changing that table changes what is sent.
    return PropertyBuilder().add("preset_type", platform::Value(platform::rawValue(e.presetType))).build();
  }
  platform::Dictionary operator()(const AnalyticsEvent::AppError& e) const {
    return PropertyBuilder()
        .add("severity", platform::Value(platform::rawValue(e.severity)))
        .add("domain", platform::Value(e.domain))
        .add("code", platform::Value(e.code))
        .build();
  }
};

}  // namespace

std::string_view AnalyticsEvent::name() const { return std::visit(Name{}, event); }

platform::Dictionary AnalyticsEvent::properties() const { return std::visit(Properties{}, event); }

}  // namespace orvin2
