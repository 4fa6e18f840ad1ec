// EditorKeyBindings: the user's overrides of the editor's key bindings, kept as one JSON text, and
// the bindings that result from them.
//
// The editor screen hands the editor timeline(from:) of the stored text each time it builds the
// editor; the shortcuts pane lists effective(from:), and when the user records or resets a chord it
// writes encode() of the changed overrides (EditorKeyBindingsSetting does the storing).
//
// The stored text is a JSON object with one member per overridden action: the action's raw value,
// then {"character": the chord's character, "modifiers": the modifier set's raw value}. The empty
// text means nothing is overridden. Reading is all or nothing: text that is not such an object, or
// has one malformed member value, overrides nothing (and is logged). Members naming no action, and
// members with an empty character, are skipped. A character is rebuilt into a chord from its first
// user-perceived character, lower-cased, and the modifiers keep only command, option, control and
// shift. Overrides cannot remove a binding.
//
// The panel handles plain Escape itself (clearing the selection or going home), so timeline(from:)
// never lets the editor have it, whichever action it is bound to.
//
// Pure functions; they may be called from any thread.
#pragma once

#include "OrvinEditorEngine/Models/KeyShortcut.h"
#include "OrvinEditorEngine/Models/TimelineKeyBindings.h"
#include "OrvinEditorEngine/Models/TimelineShortcut.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvin2 {

class EditorKeyBindings {
 public:
  using Overrides = std::map<orvin::editor::TimelineShortcut, orvin::editor::KeyShortcut>;

  EditorKeyBindings() = delete;

  // The user's overrides in `storedText`; none when it cannot be read.
  static Overrides overrides(std::string_view storedText);
  // The default bindings with the overrides applied.
  static orvin::editor::TimelineKeyBindings effective(std::string_view storedText);
  static orvin::editor::TimelineKeyBindings effective(const Overrides& overrides);
  // effective() without any binding to plain Escape.
  static orvin::editor::TimelineKeyBindings timeline(std::string_view storedText);
  // Compact JSON of `overrides` (member order not fixed); "{}" for none.
  static std::string encode(const Overrides& overrides);

  // The overrides when `storedText` is empty or readable; nullopt when it is text that cannot be
  // read, which overrides() then treats as none. Logs nothing.
  static std::optional<Overrides> decode(std::string_view storedText);
};

}  // namespace orvin2
