// KeyCombination: one key with the modifier keys held, as print shortcuts bind and match it, and the
// symbols and names with which it is shown.
//
// The key is the keyboard's virtual key code (the physical key, whatever the layout). The
// modifiers are kept as the classic modifier-key mask, never as event-flag bits: Command 0x0100,
// Shift 0x0200, Option 0x0800, Control 0x1000, and no other bit (Caps Lock, the function-key and
// keypad flags are not part of a combination). On this platform the key monitor hands Ctrl in as
// Command, Alt as Option and Meta as Control, so stored bindings mean the same keys everywhere.
//
// A plain value. keyName() asks the keyboard layout in use at each call (platform::currentKeyLayout(),
// the US table, platform::KeyLayout::usAnsi(), when there is none), so a change of layout shows at
// once.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Events/EventFlags.h"

namespace platform {
class KeyLayout;
}

namespace orvin2 {

struct KeyCombination {
  static constexpr std::int64_t kCommand = 0x0100;
  static constexpr std::int64_t kShift = 0x0200;
  static constexpr std::int64_t kOption = 0x0800;
  static constexpr std::int64_t kControl = 0x1000;
  // Every bit a combination may hold.
  static constexpr std::int64_t kModifierMask = kCommand | kShift | kOption | kControl;

  std::int64_t keyCode = 0;
  std::int64_t normalizedModifiers = 0;

  // The combination of a key event: its key code and carbonModifiers of its flags.
  static KeyCombination from(platform::KeyCode keyCode, platform::EventFlags flags);
  // Command, Shift, Option and Control of `flags` as the modifier-key mask; every other flag
  // dropped.
  static std::int64_t carbonModifiers(platform::EventFlags flags);

  // The held modifiers as the keyboard names them, each followed by "+", in the order Command
  // "Ctrl", Option "Alt", Shift "Shift", Control "Super" ("Ctrl+Alt+"); empty for none.
  std::string modifierGlyphs() const;
  // The name of key `keyCode`: a word for the named keys (Return "Return", Space "Space",
  // Left Arrow "Left", …), else the character the layout in use gives the key without modifiers,
  // upper case ("C"; "Z" for the key a German layout puts Z on), else "Key " and the code
  // ("Key 110"). Never fails.
  static std::string keyName(std::int64_t keyCode);
  // The same in `layout`.
  static std::string keyName(std::int64_t keyCode, const platform::KeyLayout& layout);
  // modifierGlyphs() immediately followed by keyName(keyCode): "Ctrl+Alt+C".
  std::string displayText() const;

  friend bool operator==(const KeyCombination&, const KeyCombination&) = default;
  friend auto operator<=>(const KeyCombination&, const KeyCombination&) = default;
};

}  // namespace orvin2
