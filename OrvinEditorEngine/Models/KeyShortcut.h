// KeyShortcut: one key chord of the editor: a key's character and the modifier keys held with it.
//
// Key bindings map editor actions to chords (TimelineKeyBindings); the panel stores the user's
// overridden chords as a character and the modifier set's raw value. A chord is always made
// through its constructor, which lower-cases the character and keeps only command, option, control
// and shift, so a chord read back from storage equals the one recorded whatever else was stored.
//
// Special keys are written as the platform's key-equivalent characters (KeyEquivalent below);
// stored bindings hold exactly these characters, so they are a persistence format too.
//
// A plain value; safe to share between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvin::editor {

struct KeyEventData;

// The characters of the special keys, as the platform's key equivalents write them (UTF-8).
namespace KeyEquivalent {
inline constexpr std::string_view returnKey = "\r";
inline constexpr std::string_view tab = "\t";
inline constexpr std::string_view space = " ";
inline constexpr std::string_view deleteKey = "\x08";
inline constexpr std::string_view escape = "\x1b";
inline constexpr std::string_view upArrow = "\xEF\x9C\x80";     // U+F700
inline constexpr std::string_view downArrow = "\xEF\x9C\x81";   // U+F701
inline constexpr std::string_view leftArrow = "\xEF\x9C\x82";   // U+F702
inline constexpr std::string_view rightArrow = "\xEF\x9C\x83";  // U+F703
inline constexpr std::string_view deleteForward = "\xEF\x9C\xA8";  // U+F728
inline constexpr std::string_view home = "\xEF\x9C\xA9";        // U+F729
inline constexpr std::string_view end = "\xEF\x9C\xAB";         // U+F72B
}  // namespace KeyEquivalent

// A set of modifier keys, as the platform's event-modifier bits. Only the four chord modifiers
// (shift, control, option, command) survive in a KeyShortcut; the others exist so that a stored or
// recorded raw value carrying them can be read and then reduced.
class EventModifiers {
 public:
  static constexpr std::uint32_t capsLock = 1;
  static constexpr std::uint32_t shift = 2;
  static constexpr std::uint32_t control = 4;
  static constexpr std::uint32_t option = 8;
  static constexpr std::uint32_t command = 16;
  static constexpr std::uint32_t numericPad = 32;
  static constexpr std::uint32_t function = 64;
  static constexpr std::uint32_t chordModifiers = shift | control | option | command;

  constexpr EventModifiers() = default;
  constexpr explicit EventModifiers(std::uint32_t rawValue) : rawValue_(rawValue) {}

  constexpr std::uint32_t rawValue() const { return rawValue_; }
  constexpr bool contains(std::uint32_t bits) const { return (rawValue_ & bits) == bits; }
  constexpr bool empty() const { return rawValue_ == 0; }

  friend constexpr EventModifiers operator&(EventModifiers a, std::uint32_t bits) {
    return EventModifiers(a.rawValue_ & bits);
  }
  friend constexpr bool operator==(EventModifiers, EventModifiers) = default;

 private:
  std::uint32_t rawValue_ = 0;
};

class KeyShortcut {
 public:
  // `keyEquivalent` is one character (a user-perceived character, UTF-8); it is lower-cased.
  // `modifiers` is reduced to shift, control, option and command.
  KeyShortcut(std::string_view keyEquivalent, EventModifiers modifiers = {});

  // The chord of a key press, or nothing when the key types nothing.
  //  - Modifiers: command, option, control and shift from the event's masks; no other flag (Caps
  //    Lock, Function, the keypad) is looked at.
  //  - Return, Tab, Space, Delete, Escape, Home, Forward Delete, End and the four arrows (by key
  //    code) give their key equivalents.
  //  - Any other key gives what it types without modifiers on the US layout, so Shift+= is "=" and
  //    Shift+E is "e" with shift. A key the layout does not know, or one whose text is a printable
  //    character the key does not type there (a synthetic key carrying its own character), gives
  //    the first character of the text. A control character in the text (Ctrl+E typing U+0005)
  //    never becomes the chord's key.
  static std::optional<KeyShortcut> from(const KeyEventData& event);

  const std::string& character() const { return character_; }
  EventModifiers modifiers() const { return modifiers_; }

  // The text shown for the chord: the modifiers as the keyboard names them, in the order command,
  // option, shift, control ("Ctrl+", "Alt+", "Shift+", "Super+"), then the key: a special key's
  // name ("Space", "Return", "Backspace", "Left", ...), any other character upper-cased
  // ("Ctrl+Alt+L").
  std::string displayString() const;

  friend bool operator==(const KeyShortcut&, const KeyShortcut&) = default;

 private:
  std::string character_;
  EventModifiers modifiers_;
};

}  // namespace orvin::editor

template <>
struct std::hash<orvin::editor::KeyShortcut> {
  std::size_t operator()(const orvin::editor::KeyShortcut& shortcut) const noexcept {
    return std::hash<std::string>{}(shortcut.character()) * 31 + shortcut.modifiers().rawValue();
  }
};
