/*
 * Puts a key press into words: modifiers first, then the key's name, else the text it types, else
 * its number.
 */
#include "StandIns/ProTools/UI/KeyPress.h"

namespace standin::ui {

std::string KeyPress::describe() const {
  using namespace platform;
  // The order is fixed, as in "Control-Command-Up". Shift is left out, so Shift-Return reads
  // "Return".
  std::string modifiers;
  if (has(ModifierFlag::control)) modifiers += "Control-";
  if (has(ModifierFlag::option)) modifiers += "Option-";
  if (has(ModifierFlag::command)) modifiers += "Command-";
  switch (code) {
    case Key::returnKey: return modifiers + "Return";
    case Key::keypadEnter: return modifiers + "keypad Enter";
    case Key::escape: return modifiers + "Escape";
    case Key::deleteKey: return modifiers + "Delete";
    case Key::tab: return modifiers + "Tab";
    case Key::upArrow: return modifiers + "Up";
    case Key::downArrow: return modifiers + "Down";
    case Key::leftArrow: return modifiers + "Left";
    case Key::rightArrow: return modifiers + "Right";
    default: break;
  }
  // Quotes mark a bare character: 'K' alone, but Command-K with a modifier.
  if (!text.empty()) {
    if (modifiers.empty()) return "'" + text + "'";
    return modifiers + text;
  }
  return modifiers + "key " + std::to_string(code);
}

}  // namespace standin::ui
