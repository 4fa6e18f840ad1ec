// KeyLayout: a keyboard layout's translation of virtual key codes into characters, and the
// character → (key code, Shift) map the automation types with.
//
// The helper types text "as the user would" by looking up each character's key; the workstation
// stand-in turns (key code, Shift flag) back into a character with the same table. usAnsi() is the
// US layout: codes 0–127, each with its character plain and with Shift, the keypad (the same with
// Shift), and the control characters (Return 36 → U+000D, Tab 48 → U+0009, Delete 51 → U+0008,
// Escape 53 → U+001B, keypad Enter 76 → U+0003; arrows, function and navigation keys give private
// control characters). Keys with no output translate to nothing.
//
// The map (characterMap, keyFor) is built once per layout from its table:
//   1. two passes, first without Shift, then with Shift;
//   2. in each pass, codes 0 to 127 in order; a code whose translation is not exactly one UTF-16
//      unit (a dead key gives none) or is a surrogate is skipped;
//   3. a character keeps the first way found.
// So an unshifted key beats a shifted one and a lower code beats a higher one: "*" is keypad 67
// and "+" keypad 69 (no Shift), while digits, ".", "-", "/" and "=" are the main keys. Characters
// missing from the map (é, ü, ß, every non-ASCII) are typed as key code 0 with the character as
// the event's UTF-16 payload.
//
// An immutable value; safe to share between threads.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Events/EventFlags.h"

namespace platform {

class KeyLayout {
 public:
  static constexpr std::size_t kKeyCount = 128;

  // One key's output, plain and with Shift; empty for no output (or a dead key).
  struct KeyTranslation {
    std::u16string plain;
    std::u16string shifted;
    friend bool operator==(const KeyTranslation&, const KeyTranslation&) = default;
  };
  using Table = std::array<KeyTranslation, kKeyCount>;

  // How one character is typed.
  struct Keystroke {
    KeyCode code = 0;
    bool shift = false;
    friend bool operator==(const Keystroke&, const Keystroke&) = default;
  };

  // A layout without translations (every character goes through the payload fallback).
  KeyLayout();
  explicit KeyLayout(Table table);

  // The US ANSI layout.
  static const KeyLayout& usAnsi();

  // This layout with key `code` made a dead key (no output) plain, or with Shift when `shift`.
  // Codes outside 0–127 change nothing.
  KeyLayout withDeadKey(KeyCode code, bool shift = false) const;

  // What key `code` types, with or without Shift; empty for no output or a code outside 0–127.
  std::u16string translate(KeyCode code, bool shift) const;

  // The key that types `unit`; nothing when the layout has none.
  std::optional<Keystroke> keyFor(char16_t unit) const;
  // The key that types `character` (a user-perceived character in UTF-16); nothing unless it is
  // exactly one unit the map knows.
  std::optional<Keystroke> keyFor(std::u16string_view character) const;

  // The whole map.
  const std::map<char16_t, Keystroke>& characterMap() const { return map_; }
  const Table& table() const { return table_; }

 private:
  void buildMap();

  Table table_;
  std::map<char16_t, Keystroke> map_;
};

}  // namespace platform
