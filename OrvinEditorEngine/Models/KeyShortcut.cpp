/*
 * Turns a key press into a chord and a chord into display text. from() translates the modifier
 * flags, tries the key-code table for special keys, then falls back to the character the key types
 * without modifiers. The constructor normalizes both parts, so equality, hashing and the name
 * lookup in displayString() all work on one form.
 */
#include "OrvinEditorEngine/Models/KeyShortcut.h"

#include "OrvinEditorEngine/Models/KeyEventData.h"
#include "Platform/Events/KeyLayout.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Utf8.h"

#include <array>
#include <utility>

namespace orvin::editor {

namespace {

// Named as Linux's own shortcut texts name them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kSpecialKeyNames{{
    {KeyEquivalent::space, "Space"},
    {KeyEquivalent::returnKey, "Return"},
    {KeyEquivalent::deleteKey, "Backspace"},
    {KeyEquivalent::deleteForward, "Del"},
    {KeyEquivalent::escape, "Esc"},
    {KeyEquivalent::tab, "Tab"},
    {KeyEquivalent::leftArrow, "Left"},
    {KeyEquivalent::rightArrow, "Right"},
    {KeyEquivalent::upArrow, "Up"},
    {KeyEquivalent::downArrow, "Down"},
    {KeyEquivalent::home, "Home"},
    {KeyEquivalent::end, "End"},
}};

// The keys that make each modifier: Command is Ctrl, Option is Alt and Control is the Super key.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 4> kModifierGlyphs{{
    {EventModifiers::command, "Ctrl+"},
    {EventModifiers::option, "Alt+"},
    {EventModifiers::shift, "Shift+"},
    {EventModifiers::control, "Super+"},
}};

// Special keys are matched by code, ahead of any text, because the text of such a press may be
// empty or a control character.
constexpr std::array<std::pair<platform::KeyCode, std::string_view>, 12> kSpecialKeyCodes{{
    {36, KeyEquivalent::returnKey},
    {48, KeyEquivalent::tab},
    {49, KeyEquivalent::space},
    {51, KeyEquivalent::deleteKey},
    {53, KeyEquivalent::escape},
    {115, KeyEquivalent::home},
    {117, KeyEquivalent::deleteForward},
    {119, KeyEquivalent::end},
    {123, KeyEquivalent::leftArrow},
    {124, KeyEquivalent::rightArrow},
    {125, KeyEquivalent::downArrow},
    {126, KeyEquivalent::upArrow},
}};

constexpr std::array<std::pair<platform::EventFlags, std::uint32_t>, 4> kModifierMasks{{
    {platform::ModifierFlag::command, EventModifiers::command},
    {platform::ModifierFlag::option, EventModifiers::option},
    {platform::ModifierFlag::control, EventModifiers::control},
    {platform::ModifierFlag::shift, EventModifiers::shift},
}};

EventModifiers chordModifiersOf(platform::EventFlags flags) {
  std::uint32_t bits = 0;
  for (const auto& [mask, modifier] : kModifierMasks) {
    // Flags outside the table are dropped; command with shift gives 16 | 2 = 18.
    if ((flags & mask) != 0) bits |= modifier;
  }
  return EventModifiers(bits);
}

std::string utf8Of(std::u16string_view units) {
  std::string text;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t codePoint = units[i];
    // A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    // The extra increment skips the second half; an unpaired half is passed on as it is.
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    platform::Utf8::append(text, codePoint);
  }
  return text;
}

bool startsPrintable(std::string_view text) {
  const std::vector<char32_t> codePoints = platform::Utf8::codePoints(text);
  // Rejects control characters (below 0x20, 0x7F, and 0x80 to 0x9F), judging by the first code
  // point alone.
  return !codePoints.empty() && codePoints.front() >= 0x20 && codePoints.front() != 0x7F &&
         !(codePoints.front() >= 0x80 && codePoints.front() < 0xA0);
}

// What the key types with no modifiers held: the US layout's plain character of a known key,
// unless the event's printable text is something that key never types.
std::string charactersIgnoringModifiers(const KeyEventData& event) {
  const bool printableText = startsPrintable(event.text);
  if (event.keyCode) {
    const auto& layout = platform::KeyLayout::usAnsi();
    const std::string plain = utf8Of(layout.translate(*event.keyCode, false));
    const std::string shifted = utf8Of(layout.translate(*event.keyCode, true));
    const bool keyTypesText = event.text == plain || event.text == shifted;
    // Shift+= arrives as "+", the key's shifted character, so "=" is returned. Ctrl+E arrives as
    // U+0005, which is not printable, so "e" is returned. Printable text the key does not type,
    // such as "é" on the E key, skips this line and is returned below.
    if (!plain.empty() && startsPrintable(plain) && (!printableText || keyTypesText)) return plain;
  }
  // The empty string tells from() that the press makes no chord.
  return printableText ? event.text : std::string();
}

}  // namespace

std::optional<KeyShortcut> KeyShortcut::from(const KeyEventData& event) {
  const EventModifiers modifiers = chordModifiersOf(event.modifiers);
  if (event.keyCode) {
    for (const auto& [code, key] : kSpecialKeyCodes) {
      if (code == *event.keyCode) return KeyShortcut(key, modifiers);
    }
  }
  const std::string characters = charactersIgnoringModifiers(event);
  if (characters.empty()) return std::nullopt;
  // Cuts by grapheme, not by byte or code point, so a letter with a combining accent stays whole.
  return KeyShortcut(platform::Graphemes::prefix(characters, 1), modifiers);
}

// "E" with Caps Lock and shift (1 | 2 = 3) is stored as "e" with 2, so it equals the chord
// recorded without Caps Lock.
KeyShortcut::KeyShortcut(std::string_view keyEquivalent, EventModifiers modifiers)
    : character_(platform::CaseMapping::lowercased(keyEquivalent)),
      modifiers_(modifiers & EventModifiers::chordModifiers) {}

}  // namespace orvin::editor

namespace orvin::editor {

std::string KeyShortcut::displayString() const {
  std::string text;
  for (const auto& [modifier, glyph] : kModifierGlyphs) {
    if (modifiers_.contains(modifier)) text += glyph;
  }
  // These characters are invisible or private-use, so they need names. They have no case, so the
  // constructor's lower-casing leaves them equal to the table's entries.
  for (const auto& [key, name] : kSpecialKeyNames) {
    if (character_ == key) return text + std::string(name);
  }
  return text + platform::CaseMapping::uppercased(character_);
}

}  // namespace orvin::editor
