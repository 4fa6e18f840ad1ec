#include "Orvin2PanelUI/Models/Settings/KeyCombination.h"

#include <array>
#include <utility>

#include "Platform/Events/KeyLayout.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

namespace {

constexpr std::array<std::pair<std::int64_t, std::string_view>, 15> kNamedKeys{{
    {36, "\u21A9"},   // Return
    {48, "\u21E5"},   // Tab
    {49, "Space"},    // Space
    {51, "\u232B"},   // Delete
    {117, "\u2326"},  // Forward Delete
    {53, "\u238B"},   // Escape
    {123, "\u2190"},  // Left Arrow
    {124, "\u2192"},  // Right Arrow
    {126, "\u2191"},  // Up Arrow
    {125, "\u2193"},  // Down Arrow
    {115, "\u2196"},  // Home
    {119, "\u2198"},  // End
    {116, "\u21DE"},  // Page Up
    {121, "\u21DF"},  // Page Down
    {76, "\u2324"},   // keypad Enter
}};

// Control characters and the private-use characters the layout gives function and navigation keys
// show as nothing; such keys are named by their code.
// Surrogates are refused too: the US table gives single units only.
bool isShowable(char16_t unit) {
  return unit >= 0x20 && unit != 0x7F && !(unit >= 0xD800 && unit <= 0xDFFF) && !(unit >= 0xE000 && unit <= 0xF8FF);
}

}  // namespace

KeyCombination KeyCombination::from(platform::KeyCode keyCode, platform::EventFlags flags) {
  return KeyCombination{.keyCode = keyCode, .normalizedModifiers = carbonModifiers(flags)};
}

std::int64_t KeyCombination::carbonModifiers(platform::EventFlags flags) {
  std::int64_t mask = 0;
  if (flags & platform::ModifierFlag::command) mask |= kCommand;
  if (flags & platform::ModifierFlag::shift) mask |= kShift;
  if (flags & platform::ModifierFlag::option) mask |= kOption;
  if (flags & platform::ModifierFlag::control) mask |= kControl;
  return mask;
}

std::string KeyCombination::modifierGlyphs() const {
  std::string glyphs;
  if (normalizedModifiers & kControl) glyphs += "\u2303";
  if (normalizedModifiers & kOption) glyphs += "\u2325";
  if (normalizedModifiers & kShift) glyphs += "\u21E7";
  if (normalizedModifiers & kCommand) glyphs += "\u2318";
  return glyphs;
}

std::string KeyCombination::keyName(std::int64_t keyCode) {
  for (const auto& [code, name] : kNamedKeys) {
    if (code == keyCode) return std::string(name);
  }
  if (keyCode >= 0 && keyCode < static_cast<std::int64_t>(platform::KeyLayout::kKeyCount)) {
    const std::u16string character =
        platform::KeyLayout::usAnsi().translate(static_cast<platform::KeyCode>(keyCode), /*shift=*/false);
    bool showable = !character.empty();
    std::string text;
    for (const char16_t unit : character) {
      showable = showable && isShowable(unit);
      platform::Utf8::append(text, unit);
    }
    if (showable) return platform::CaseMapping::uppercased(text);
  }
  return "Key " + std::to_string(keyCode);
}

std::string KeyCombination::displayText() const { return modifierGlyphs() + keyName(keyCode); }

}  // namespace orvin2
