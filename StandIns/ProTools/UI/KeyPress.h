// KeyPress: one key-down as a window of the stand-in's user interface receives it: the key, its
// modifier flags exactly as posted, the character it types (the event's payload, else the key
// layout's character for the key with or without Shift) and whether it was posted to the process
// rather than through the system's input stream.
//
// A plain value.
#pragma once

#include <string>

#include "Platform/Events/EventFlags.h"

namespace standin::ui {

struct KeyPress {
  platform::KeyCode code = 0;
  platform::EventFlags flags = 0;
  // What the key types, UTF-8: a printable character, or empty for control and navigation keys.
  std::string text;
  bool viaPid = false;

  bool has(platform::EventFlags flag) const { return (flags & flag) == flag; }
  // Only the given modifiers among Shift, Control, Option and Command.
  bool onlyModifiers(platform::EventFlags wanted) const {
    constexpr platform::EventFlags modifiers = platform::ModifierFlag::shift | platform::ModifierFlag::control |
                                               platform::ModifierFlag::option | platform::ModifierFlag::command;
    return (flags & modifiers) == wanted;
  }
  bool isReturn() const { return code == platform::Key::returnKey || code == platform::Key::keypadEnter; }
  bool isEscape() const { return code == platform::Key::escape; }
  // "Return", "keypad Enter", "Escape", "Command-A", "'K'", "key 123".
  std::string describe() const;
};

}  // namespace standin::ui
