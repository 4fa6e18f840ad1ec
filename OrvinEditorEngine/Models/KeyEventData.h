// KeyEventData: what the editor reads of one key-down: the key's virtual key code, the text it
// typed and the modifier flags held.
//
// The timeline turns every key press into one of these before it looks for a chord
// (KeyShortcut::from): a key press from the window system is converted by the views, a synthetic
// one carries the same three values. Key codes are those of a US ANSI keyboard and flags are the
// platform's modifier masks (platform::ModifierFlag), so the window system's Ctrl arrives as
// command, Alt as option and Meta as control.
//
// A plain value.
#pragma once

#include <optional>
#include <string>

#include "Platform/Events/EventFlags.h"

namespace orvin::editor {

struct KeyEventData {
  // The key pressed; nothing when it is not a key of the US ANSI keyboard (a character of another
  // layout), and then the text alone names it.
  std::optional<platform::KeyCode> keyCode;
  // What the key typed with the modifiers applied (UTF-8); may be empty or a control character.
  std::string text;
  platform::EventFlags modifiers = platform::ModifierFlag::none;

  friend bool operator==(const KeyEventData&, const KeyEventData&) = default;
};

}  // namespace orvin::editor
