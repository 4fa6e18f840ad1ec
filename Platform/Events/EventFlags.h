// EventFlags and KeyCode: the modifier masks and the virtual key codes of synthetic input.
//
// Key codes are the platform's virtual key codes of a US ANSI keyboard and flags are its modifier
// masks, kept verbatim from the helper's callers to the application that consumes the event:
// nothing here adds, removes or infers a modifier.
#pragma once

#include <cstdint>

namespace platform {

// A set of modifier masks, or-ed together.
using EventFlags = std::uint64_t;

namespace ModifierFlag {
inline constexpr EventFlags none = 0;
inline constexpr EventFlags shift = 0x20000;
inline constexpr EventFlags control = 0x40000;
inline constexpr EventFlags option = 0x80000;
inline constexpr EventFlags command = 0x100000;
}  // namespace ModifierFlag

// A virtual key code (0…127 on the keyboard; the wire carries any 16-bit value).
using KeyCode = std::uint16_t;

// The key codes the system names.
namespace Key {
inline constexpr KeyCode a = 0;
inline constexpr KeyCode w = 13;
inline constexpr KeyCode p = 35;
inline constexpr KeyCode returnKey = 36;
inline constexpr KeyCode semicolon = 41;
inline constexpr KeyCode period = 47;
inline constexpr KeyCode tab = 48;
inline constexpr KeyCode space = 49;
inline constexpr KeyCode deleteKey = 51;  // backspace
inline constexpr KeyCode escape = 53;
inline constexpr KeyCode command = 55;
inline constexpr KeyCode shift = 56;
inline constexpr KeyCode option = 58;
inline constexpr KeyCode control = 59;
inline constexpr KeyCode keypadEnter = 76;
inline constexpr KeyCode leftArrow = 123;
inline constexpr KeyCode rightArrow = 124;
inline constexpr KeyCode downArrow = 125;
inline constexpr KeyCode upArrow = 126;
}  // namespace Key

}  // namespace platform
