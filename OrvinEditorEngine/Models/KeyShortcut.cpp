#include "OrvinEditorEngine/Models/KeyShortcut.h"

#include "Platform/Text/CaseMapping.h"

#include <array>
#include <utility>

namespace orvin::editor {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kSpecialKeyNames{{
    {KeyEquivalent::space, "Space"},
    {KeyEquivalent::returnKey, "Return"},
    {KeyEquivalent::deleteKey, "\u232B"},
    {KeyEquivalent::deleteForward, "\u2326"},
    {KeyEquivalent::escape, "\u238B"},
    {KeyEquivalent::tab, "\u21E5"},
    {KeyEquivalent::leftArrow, "\u2190"},
    {KeyEquivalent::rightArrow, "\u2192"},
    {KeyEquivalent::upArrow, "\u2191"},
    {KeyEquivalent::downArrow, "\u2193"},
    {KeyEquivalent::home, "\u2196"},
    {KeyEquivalent::end, "\u2198"},
}};

constexpr std::array<std::pair<std::uint32_t, std::string_view>, 4> kModifierGlyphs{{
    {EventModifiers::control, "\u2303"},
    {EventModifiers::option, "\u2325"},
    {EventModifiers::shift, "\u21E7"},
    {EventModifiers::command, "\u2318"},
}};

}  // namespace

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
  for (const auto& [key, name] : kSpecialKeyNames) {
    if (character_ == key) return text + std::string(name);
  }
  return text + platform::CaseMapping::uppercased(character_);
}

}  // namespace orvin::editor
