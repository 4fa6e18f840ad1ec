// AppVariant: a stored debugging choice between the panel as it ships ("panel") and the
// stand-alone form ("normal").
//
// The debug settings store it under kDefaultsKey; the onboarding state reads it too. No behaviour
// depends on it yet. A stored text that is not a raw value reads as the default, kDefault.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

#include <string_view>

namespace platform {
class Defaults;
}

namespace orvin2 {

enum class AppVariant {
  normal,
  panel,
};

inline constexpr platform::RawValueTable<AppVariant, 2> kAppVariantCases{
    "AppVariant", {{{AppVariant::normal, "normal"}, {AppVariant::panel, "panel"}}}};
constexpr const auto& rawValueTable(AppVariant) { return kAppVariantCases; }

struct AppVariantSetting {
  static constexpr std::string_view kDefaultsKey = "Orvin2.settings.debug.appVariant";
  static constexpr AppVariant kDefault = AppVariant::panel;

  // The stored variant, or kDefault when none is stored or the stored value is not a raw value.
  static AppVariant read(const platform::Defaults& defaults);
  static void write(platform::Defaults& defaults, AppVariant variant);
};

}  // namespace orvin2
