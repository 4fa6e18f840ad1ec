#include "Platform/Events/CurrentKeyLayout.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <utility>

// Last: Xlib's macros (Bool, Status, None, Success) would rewrite what follows them.
#include <X11/Xlib.h>
#include <X11/XKBlib.h>

namespace platform {
namespace {

// Virtual key code → evdev scan code of the same physical key (the US positions).
constexpr std::array<std::pair<KeyCode, unsigned>, 51> kScanCodes{{
    {0, 30},  {1, 31},  {2, 32},  {3, 33},  {4, 35},  {5, 34},  {6, 44},  {7, 45},  {8, 46},
    {9, 47},  {10, 86}, {11, 48}, {12, 16}, {13, 17}, {14, 18}, {15, 19}, {16, 21}, {17, 20},
    {18, 2},  {19, 3},  {20, 4},  {21, 5},  {22, 7},  {23, 6},  {24, 13}, {25, 10}, {26, 8},
    {27, 12}, {28, 9},  {29, 11}, {30, 27}, {31, 24}, {32, 22}, {33, 26}, {34, 23}, {35, 25},
    {36, 28}, {37, 38}, {38, 36}, {39, 40}, {40, 37}, {41, 39}, {42, 43}, {43, 51}, {44, 53},
    {45, 49}, {46, 50}, {47, 52}, {48, 15}, {49, 57}, {50, 41},
}};

// One connection for the process, opened at the first call; the layout itself is read each time.
Display* display() {
  static std::once_flag opened;
  static Display* connection = nullptr;
  std::call_once(opened, [] {
    const char* name = std::getenv("DISPLAY");
    if (name != nullptr && *name != '\0') {
      int major = XkbMajorVersion;
      int minor = XkbMinorVersion;
      int reason = 0;
      connection = XkbOpenDisplay(nullptr, nullptr, nullptr, &major, &minor, &reason);
    }
  });
  return connection;
}

}  // namespace

unsigned x11KeyCode(KeyCode code) {
  for (const auto& [key, scan] : kScanCodes) {
    if (key == code) return scan + 8;
  }
  return 0;
}

std::u16string x11SymbolText(unsigned long keysym) {
  char32_t point = 0;
  if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) {
    point = static_cast<char32_t>(keysym);
  } else if ((keysym & 0xff000000UL) == 0x01000000UL) {
    point = static_cast<char32_t>(keysym & 0x00ffffffUL);
  }
  if (point == 0 || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) return {};
  if (point < 0x10000) return std::u16string(1, static_cast<char16_t>(point));
  point -= 0x10000;
  return {static_cast<char16_t>(0xd800 + (point >> 10)), static_cast<char16_t>(0xdc00 + (point & 0x3ff))};
}

std::optional<KeyLayout> currentKeyLayout() {
  static std::mutex calls;
  const std::lock_guard lock(calls);
  Display* connection = display();
  if (connection == nullptr) return std::nullopt;
  XkbStateRec state{};
  if (XkbGetState(connection, XkbUseCoreKbd, &state) != Success) return std::nullopt;
  // The map is fetched from the server each time: the copy Xlib keeps follows a change of layout
  // only once its notice has been read from the connection, which nothing here does.
  XkbDescPtr keyboard = XkbGetMap(connection, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
  if (keyboard == nullptr) return std::nullopt;
  KeyLayout::Table table{};
  for (const auto& [key, scan] : kScanCodes) {
    const unsigned keycode = scan + 8;
    if (keycode < keyboard->min_key_code || keycode > keyboard->max_key_code) continue;
    const int groups = XkbKeyNumGroups(keyboard, keycode);
    if (groups == 0) continue;
    const int group = state.group < groups ? state.group : 0;
    const int levels = XkbKeyGroupWidth(keyboard, keycode, group);
    auto& translation = table[static_cast<std::size_t>(key)];
    translation.plain = x11SymbolText(XkbKeySymEntry(keyboard, keycode, 0, group));
    if (levels > 1) translation.shifted = x11SymbolText(XkbKeySymEntry(keyboard, keycode, 1, group));
  }
  XkbFreeKeyboard(keyboard, 0, True);
  return KeyLayout(table);
}

}  // namespace platform
