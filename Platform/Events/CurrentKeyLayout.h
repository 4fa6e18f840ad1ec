// currentKeyLayout: the keyboard layout the user types with now, as a KeyLayout over the same
// virtual key codes (the physical keys), for naming keys as the keyboard shows them.
//
// On X11 (a display named by DISPLAY that answers) it reads the X server's keyboard map in the
// layout group active now: for each key the symbol it types plain and with Shift, as the characters
// Latin-1 and Unicode symbols stand for (dead keys and keys that type none give no output). Nothing
// is cached but the connection: a change of layout shows at the next call. None without a display
// that answers; callers then use KeyLayout::usAnsi(). Thread-safe.
#pragma once

#include <optional>

#include "Platform/Events/KeyLayout.h"

namespace platform {

std::optional<KeyLayout> currentKeyLayout();

// The X key code (evdev scan code + 8) of virtual key `code`, 0 for a key with none. The main keys
// only (letters, digits, punctuation, Space, Return, Tab).
unsigned x11KeyCode(KeyCode code);

// The UTF-16 text of X key symbol `keysym`: Latin-1 symbols and Unicode symbols (0x01000000 plus
// the code point); empty for any other symbol (dead keys, functions).
std::u16string x11SymbolText(unsigned long keysym);

}  // namespace platform
