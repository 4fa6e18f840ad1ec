#include "Orvin2PanelUI/Navigation/AppVariant.h"

#include "Platform/Defaults/Defaults.h"

namespace orvin2 {

AppVariant AppVariantSetting::read(const platform::Defaults& defaults) {
  const auto stored = defaults.object(kDefaultsKey);
  const std::string* text = stored ? stored->stringIf() : nullptr;
  if (text == nullptr) return kDefault;
  return platform::fromRawValue<AppVariant>(*text).value_or(kDefault);
}

void AppVariantSetting::write(platform::Defaults& defaults, AppVariant variant) {
  defaults.set(kDefaultsKey, platform::Value(platform::rawValue(variant)));
}

}  // namespace orvin2
