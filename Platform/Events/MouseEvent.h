// MouseEvent: one synthetic mouse-button event at a global point.
//
// Points are global, origin at the top left of the main display, y downwards (the geometry the
// accessibility layer reads). Mouse events always go to the system input stream (HID): the
// frontmost application gets them. A click is a down then an up at one point, with no gap.
//
// A plain value; safe to copy on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Platform/Accessibility/Geometry.h"
#include "Platform/Events/EventFlags.h"

namespace platform {

enum class MouseEventKind : std::uint8_t { leftDown, leftUp, rightDown, rightUp };

// "leftDown", "leftUp", "rightDown", "rightUp" (the wire's names).
std::string_view rawValue(MouseEventKind kind);
std::optional<MouseEventKind> mouseEventKindFromRawValue(std::string_view name);

struct MouseEvent {
  MouseEventKind kind = MouseEventKind::leftDown;
  ax::Point point;
  EventFlags flags = ModifierFlag::none;

  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

}  // namespace platform
