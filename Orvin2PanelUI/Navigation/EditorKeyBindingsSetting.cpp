/*
 * Keeps all overrides as one text in the defaults. Recording or resetting one action reads the
 * current overrides, changes one entry and writes the whole map back; every write goes through
 * store(), which first sets an unreadable value aside. Such a value reads as no overrides, so the
 * first change over it starts from an empty map.
 */
#include "Orvin2PanelUI/Navigation/EditorKeyBindingsSetting.h"

#include "Platform/Defaults/Defaults.h"
#include "Platform/Logging/Logger.h"

namespace orvin2 {

namespace {

const platform::Logger& settingLog() {
  static const platform::Logger logger("com.varda.Orvin2", "general");
  return logger;
}

}  // namespace

std::string EditorKeyBindingsSetting::storedText() const {
  const auto stored = defaults_.object(kDefaultsKey);
  if (!stored) return {};
  if (const std::string* text = stored->stringIf()) return *text;
  settingLog().notice("the stored editor key bindings are {}, not text; the defaults apply",
                      platform::Value::describe(stored->kind()));
  return {};
}

void EditorKeyBindingsSetting::record(orvin::editor::TimelineShortcut action, const orvin::editor::KeyShortcut& chord) {
  EditorKeyBindings::Overrides changed = overrides();
  changed.insert_or_assign(action, chord);
  store(EditorKeyBindings::encode(changed));
}

void EditorKeyBindingsSetting::resetToDefault(orvin::editor::TimelineShortcut action) {
  EditorKeyBindings::Overrides changed = overrides();
  // Erasing an action without an override leaves the map as it was; the text is written again all
  // the same.
  changed.erase(action);
  store(EditorKeyBindings::encode(changed));
}

void EditorKeyBindingsSetting::resetAll() { store(std::string()); }

void EditorKeyBindingsSetting::store(const std::string& text) {
  // Must come before set(), which replaces the old value.
  setAsideUnreadable();
  defaults_.set(kDefaultsKey, platform::Value(text));
}

void EditorKeyBindingsSetting::setAsideUnreadable() {
  const auto stored = defaults_.object(kDefaultsKey);
  if (!stored) return;
  const std::string* text = stored->stringIf();
  // Tests whether decode() gave a result, not whether it holds overrides: empty text and "{}" both
  // count as readable and are not set aside.
  if (text != nullptr && EditorKeyBindings::decode(*text)) return;
  platform::Array setAside = defaults_.array(kUnreadableKey).value_or(platform::Array{});
  setAside.push_back(*stored);
  defaults_.set(kUnreadableKey, platform::Value(std::move(setAside)));
  settingLog().notice("the unreadable editor key bindings were kept under {}", kUnreadableKey);
}

}  // namespace orvin2
