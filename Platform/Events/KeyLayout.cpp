#include "Platform/Events/KeyLayout.h"

#include <utility>

namespace platform {
namespace {

// The function keys' private control character.
constexpr char16_t kFunctionKey = 0x10;

struct KeyRow {
  KeyCode code;
  std::u16string_view plain;
  std::u16string_view shifted;
};

// The US ANSI layout, key by key. Keys missing here produce nothing (modifiers, volume, unused).
constexpr KeyRow kUsAnsi[] = {
    {0, u"a", u"A"},   {1, u"s", u"S"},   {2, u"d", u"D"},   {3, u"f", u"F"},   {4, u"h", u"H"},
    {5, u"g", u"G"},   {6, u"z", u"Z"},   {7, u"x", u"X"},   {8, u"c", u"C"},   {9, u"v", u"V"},
    {10, u"§", u"±"},  {11, u"b", u"B"},  {12, u"q", u"Q"},  {13, u"w", u"W"},  {14, u"e", u"E"},
    {15, u"r", u"R"},  {16, u"y", u"Y"},  {17, u"t", u"T"},  {18, u"1", u"!"},  {19, u"2", u"@"},
    {20, u"3", u"#"},  {21, u"4", u"$"},  {22, u"6", u"^"},  {23, u"5", u"%"},  {24, u"=", u"+"},
    {25, u"9", u"("},  {26, u"7", u"&"},  {27, u"-", u"_"},  {28, u"8", u"*"},  {29, u"0", u")"},
    {30, u"]", u"}"},  {31, u"o", u"O"},  {32, u"u", u"U"},  {33, u"[", u"{"},  {34, u"i", u"I"},
    {35, u"p", u"P"},  {37, u"l", u"L"},  {38, u"j", u"J"},  {39, u"'", u"\""}, {40, u"k", u"K"},
    {41, u";", u":"},  {42, u"\\", u"|"}, {43, u",", u"<"},  {44, u"/", u"?"},  {45, u"n", u"N"},
    {46, u"m", u"M"},  {47, u".", u">"},  {49, u" ", u" "},  {50, u"`", u"~"},
    // Control keys.
    {36, u"\r", u"\r"},      // Return
    {48, u"\t", u"\t"},      // Tab
    {51, u"\x08", u"\x08"},  // Delete (backspace)
    {53, u"\x1b", u"\x1b"},  // Escape
    {76, u"\x03", u"\x03"},  // keypad Enter
    // Keypad, the same with Shift.
    {65, u".", u"."},  {67, u"*", u"*"},  {69, u"+", u"+"},  {71, u"\x1b", u"\x1b"},  // 71: Clear
    {75, u"/", u"/"},  {78, u"-", u"-"},  {81, u"=", u"="},  {82, u"0", u"0"},  {83, u"1", u"1"},
    {84, u"2", u"2"},  {85, u"3", u"3"},  {86, u"4", u"4"},  {87, u"5", u"5"},  {88, u"6", u"6"},
    {89, u"7", u"7"},  {91, u"8", u"8"},  {92, u"9", u"9"},
    // Navigation keys and arrows: private control characters.
    {114, u"\x05", u"\x05"},  // Help
    {115, u"\x01", u"\x01"},  // Home
    {116, u"\x0b", u"\x0b"},  // Page Up
    {117, u"\x7f", u"\x7f"},  // Forward Delete
    {119, u"\x04", u"\x04"},  // End
    {121, u"\x0c", u"\x0c"},  // Page Down
    {123, u"\x1c", u"\x1c"},  // Left
    {124, u"\x1d", u"\x1d"},  // Right
    {125, u"\x1f", u"\x1f"},  // Down
    {126, u"\x1e", u"\x1e"},  // Up
};

// F1…F20.
constexpr KeyCode kFunctionKeys[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109,
                                     103, 111, 105, 107, 113, 106, 64, 79, 80, 90};

bool isSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

KeyLayout::Table usAnsiTable() {
  KeyLayout::Table table{};
  for (const KeyRow& row : kUsAnsi) {
    table[row.code] = KeyLayout::KeyTranslation{std::u16string(row.plain), std::u16string(row.shifted)};
  }
  for (const KeyCode code : kFunctionKeys) {
    table[code] = KeyLayout::KeyTranslation{std::u16string(1, kFunctionKey), std::u16string(1, kFunctionKey)};
  }
  return table;
}

}  // namespace

KeyLayout::KeyLayout() = default;

KeyLayout::KeyLayout(Table table) : table_(std::move(table)) { buildMap(); }

const KeyLayout& KeyLayout::usAnsi() {
  static const KeyLayout layout(usAnsiTable());
  return layout;
}

KeyLayout KeyLayout::withDeadKey(KeyCode code, bool shift) const {
  Table table = table_;
  if (code < kKeyCount) (shift ? table[code].shifted : table[code].plain).clear();
  return KeyLayout(std::move(table));
}

std::u16string KeyLayout::translate(KeyCode code, bool shift) const {
  if (code >= kKeyCount) return {};
  return shift ? table_[code].shifted : table_[code].plain;
}

std::optional<KeyLayout::Keystroke> KeyLayout::keyFor(char16_t unit) const {
  const auto found = map_.find(unit);
  if (found == map_.end()) return std::nullopt;
  return found->second;
}

std::optional<KeyLayout::Keystroke> KeyLayout::keyFor(std::u16string_view character) const {
  if (character.size() != 1) return std::nullopt;
  return keyFor(character.front());
}

void KeyLayout::buildMap() {
  map_.clear();
  // Unshifted first, then shifted; within a pass, lower codes first; the first way found wins.
  for (const bool shift : {false, true}) {
    for (KeyCode code = 0; code < kKeyCount; ++code) {
      const std::u16string& output = shift ? table_[code].shifted : table_[code].plain;
      // Dead keys give no output; several units or a surrogate are not one typed character.
      if (output.size() != 1 || isSurrogate(output.front())) continue;
      map_.try_emplace(output.front(), Keystroke{code, shift});
    }
  }
}

}  // namespace platform
