// EditorKeyBindingsSetting: the user's editor key bindings as stored in the product's defaults,
// with the shortcuts pane's three changes (record a chord, reset one action, reset all).
//
// Reading never writes: a stored text that cannot be read gives the default bindings and stays as
// it is. The first change made over such a text sets it aside, as it was, under kUnreadableKey (an
// array, oldest first) before writing the new overrides, so a hand-edited or damaged text is never
// lost to a later change. A stored value that is not text counts as unreadable too.
//
// Every read goes to the defaults (nothing is cached), so several panels see one another's changes.
// Main thread only, like the views that call it; `defaults` must outlive the setting.
#pragma once

#include "Orvin2PanelUI/Navigation/EditorKeyBindings.h"

#include <string>
#include <string_view>

namespace platform {
class Defaults;
}

namespace orvin2 {

class EditorKeyBindingsSetting {
 public:
  static constexpr std::string_view kDefaultsKey = "Orvin2.settings.editorKeyBindings";
  static constexpr std::string_view kUnreadableKey = "Orvin2.settings.editorKeyBindings.unreadable";

  explicit EditorKeyBindingsSetting(platform::Defaults& defaults) : defaults_(defaults) {}

  // The stored text; empty when nothing is stored or the stored value is not text.
  std::string storedText() const;

  EditorKeyBindings::Overrides overrides() const { return EditorKeyBindings::overrides(storedText()); }
  orvin::editor::TimelineKeyBindings effective() const { return EditorKeyBindings::effective(storedText()); }
  orvin::editor::TimelineKeyBindings timeline() const { return EditorKeyBindings::timeline(storedText()); }

  // Binds `action` to `chord`, keeping the other overrides.
  void record(orvin::editor::TimelineShortcut action, const orvin::editor::KeyShortcut& chord);
  // Gives `action` its default chord again, keeping the other overrides.
  void resetToDefault(orvin::editor::TimelineShortcut action);
  // Gives every action its default chord.
  void resetAll();

 private:
  void store(const std::string& text);
  void setAsideUnreadable();

  platform::Defaults& defaults_;
};

}  // namespace orvin2
