#include "OrvinEditorEngine/Views/TimelineKeyEvent.h"

#include <QKeyEvent>

#include <array>
#include <utility>

#include "Platform/Events/KeyLayout.h"

namespace orvin::editor {

namespace {

constexpr std::array<std::pair<int, platform::KeyCode>, 17> kNamedKeys{{
    {Qt::Key_Return, 36},
    {Qt::Key_Enter, 76},
    {Qt::Key_Tab, 48},
    {Qt::Key_Backtab, 48},  // Shift+Tab arrives as its own key
    {Qt::Key_Space, 49},
    {Qt::Key_Backspace, 51},
    {Qt::Key_Escape, 53},
    {Qt::Key_Help, 114},
    {Qt::Key_Home, 115},
    {Qt::Key_PageUp, 116},
    {Qt::Key_Delete, 117},
    {Qt::Key_End, 119},
    {Qt::Key_PageDown, 121},
    {Qt::Key_Left, 123},
    {Qt::Key_Right, 124},
    {Qt::Key_Down, 125},
    {Qt::Key_Up, 126},
}};

constexpr std::array<std::pair<Qt::KeyboardModifier, platform::EventFlags>, 4> kModifiers{{
    {Qt::ControlModifier, platform::ModifierFlag::command},
    {Qt::AltModifier, platform::ModifierFlag::option},
    {Qt::MetaModifier, platform::ModifierFlag::control},
    {Qt::ShiftModifier, platform::ModifierFlag::shift},
}};

// Keypad keys type the same character with and without Shift; every main character key differs.
bool isKeypadKey(const platform::KeyLayout::KeyTranslation& key) { return key.plain == key.shifted; }

// The US key whose cap carries `character`: a keypad key when `keypad`, else a main key (plain or
// shifted). Letters arrive upper-case, as their shifted character.
std::optional<platform::KeyCode> keyCapCode(char16_t character, bool keypad) {
  const auto& table = platform::KeyLayout::usAnsi().table();
  for (std::size_t code = 0; code < table.size(); ++code) {
    const auto& key = table[code];
    if (key.plain.size() != 1 || isKeypadKey(key) != keypad) continue;
    if (key.plain.front() == character || (!keypad && key.shifted.size() == 1 && key.shifted.front() == character)) {
      return static_cast<platform::KeyCode>(code);
    }
  }
  return std::nullopt;
}

std::optional<platform::KeyCode> keyCodeOf(const QKeyEvent& event) {
  const int key = event.key();
  for (const auto& [qtKey, code] : kNamedKeys) {
    if (qtKey == key) return code;
  }
  // Character keys are their Latin-1 code point, upper-case for letters.
  if (key > 0x20 && key <= 0xFF) {
    return keyCapCode(static_cast<char16_t>(key), event.modifiers().testFlag(Qt::KeypadModifier));
  }
  return std::nullopt;
}

}  // namespace

KeyEventData timelineKeyEventData(const QKeyEvent& event) {
  KeyEventData data;
  data.keyCode = keyCodeOf(event);
  data.text = event.text().toStdString();
  data.modifiers = timelineModifierFlags(event.modifiers());
  return data;
}

platform::EventFlags timelineModifierFlags(Qt::KeyboardModifiers modifiers) {
  platform::EventFlags flags = platform::ModifierFlag::none;
  for (const auto& [qtModifier, flag] : kModifiers) {
    if (modifiers.testFlag(qtModifier)) flags |= flag;
  }
  return flags;
}

}  // namespace orvin::editor
