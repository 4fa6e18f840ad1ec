/*
 * Converts mouse event kinds to and from their wire names through one shared table, so the two
 * directions cannot disagree.
 */
#include "Platform/Events/MouseEvent.h"

#include <array>
#include <utility>

namespace platform {
namespace {

constexpr std::array<std::pair<MouseEventKind, std::string_view>, 4> kNames{{
    {MouseEventKind::leftDown, "leftDown"},
    {MouseEventKind::leftUp, "leftUp"},
    {MouseEventKind::rightDown, "rightDown"},
    {MouseEventKind::rightUp, "rightUp"},
}};

}  // namespace

std::string_view rawValue(MouseEventKind kind) {
  for (const auto& [value, name] : kNames) {
    if (value == kind) return name;
  }
  // Reached only for a value outside the four enumerators, such as one made by a cast.
  return "leftDown";
}

// Matches exactly, case included: "LeftDown" gives nothing.
std::optional<MouseEventKind> mouseEventKindFromRawValue(std::string_view name) {
  for (const auto& [value, text] : kNames) {
    if (text == name) return value;
  }
  return std::nullopt;
}

}  // namespace platform
