#include "Orvin2PanelUI/Models/Settings/KeyCombination.h"

#include <array>
#include <optional>
#include <utility>

#include "Platform/Events/CurrentKeyLayout.h"
#include "Platform/Events/KeyLayout.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

namespace {

// Named as the keys' caps and Linux's own shortcut texts name them.
constexpr std::array<std::pair<std::int64_t, std::string_view>, 15> kNamedKeys{{
    {36, "Return"},
    {48, "Tab"},
    {49, "Space"},
    {51, "Backspace"},
    {117, "Del"},
    {53, "Esc"},
    {123, "Left"},
    {124, "Right"},
    {126, "Up"},
    {125, "Down"},
    {115, "Home"},
    {119, "End"},
    {116, "PgUp"},
    {121, "PgDown"},
    {76, "Enter"},  // keypad Enter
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
  // The keys that make each bit here: Command is Ctrl, Option is Alt and Control is the Super key.
  std::string names;
  if (normalizedModifiers & kCommand) names += "Ctrl+";
  if (normalizedModifiers & kOption) names += "Alt+";
  if (normalizedModifiers & kShift) names += "Shift+";
  if (normalizedModifiers & kControl) names += "Super+";
  return names;
}

namespace {

// The keys named the same in every layout (Return, the arrows, the function keys).
std::optional<std::string> fixedName(std::int64_t keyCode) {
  for (const auto& [code, name] : kNamedKeys) {
    if (code == keyCode) return std::string(name);
  }
  return std::nullopt;
}

}  // namespace

std::string KeyCombination::keyName(std::int64_t keyCode) {
  // A key every layout names alike costs no round trip to the window system.
  if (std::optional<std::string> fixed = fixedName(keyCode)) return *std::move(fixed);
  // Asked afresh each time: the user may switch layouts while the panel runs.
  const std::optional<platform::KeyLayout> current = platform::currentKeyLayout();
  return keyName(keyCode, current ? *current : platform::KeyLayout::usAnsi());
}

std::string KeyCombination::keyName(std::int64_t keyCode, const platform::KeyLayout& layout) {
  if (std::optional<std::string> fixed = fixedName(keyCode)) return *std::move(fixed);
  if (keyCode >= 0 && keyCode < static_cast<std::int64_t>(platform::KeyLayout::kKeyCount)) {
    const std::u16string character =
        layout.translate(static_cast<platform::KeyCode>(keyCode), /*shift=*/false);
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
