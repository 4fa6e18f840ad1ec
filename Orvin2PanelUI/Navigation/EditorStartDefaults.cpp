/*
 * Builds one value from three independent keys, each read by its own helper. A missing value or
 * one of the wrong kind falls back to that key's default alone, so it does not disturb the other
 * two.
 */
#include "Orvin2PanelUI/Navigation/EditorStartDefaults.h"

#include "Platform/Defaults/Defaults.h"

namespace orvin2 {

namespace {

bool readsSecondsGrid(const platform::Defaults& defaults) {
  const auto stored = defaults.object(EditorStartDefaults::kGridModeKey);
  const std::string* text = stored ? stored->stringIf() : nullptr;
  // `mode` only borrows the text held by `stored`, which must stay alive until the comparison
  // below.
  const std::string_view mode = text != nullptr ? std::string_view(*text) : platform::rawValue(EditorStartDefaults::kDefaultGridMode);
  return platform::fromRawValue<DefaultGridMode>(mode) == DefaultGridMode::seconds;
}

double readSecondsGrid(const platform::Defaults& defaults) {
  const auto stored = defaults.object(EditorStartDefaults::kSecondsGridKey);
  const auto spacing = stored ? stored->asDouble() : std::nullopt;
  return spacing.value_or(EditorStartDefaults::kDefaultSecondsGrid);
}

bool readSnapEnabled(const platform::Defaults& defaults) {
  const auto stored = defaults.object(EditorStartDefaults::kSnapEnabledKey);
  const bool* flag = stored ? stored->boolIf() : nullptr;
  // The pointer tells a stored false from no boolean at all, so false is not replaced by the
  // default true.
  return flag != nullptr ? *flag : EditorStartDefaults::kDefaultSnapEnabled;
}

}  // namespace

EditorStartDefaults EditorStartDefaults::read(const platform::Defaults& defaults) {
  return EditorStartDefaults{readsSecondsGrid(defaults), readSecondsGrid(defaults), readSnapEnabled(defaults)};
}

}  // namespace orvin2
