// TrackCategory: a track's category: its display name and its colour as 0xRRGGBB (bits 24 to 31
// are not read). Intake screens choose it; track headers and clip cards show it. A plain value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace orvin::editor {

struct TrackCategory {
  std::string name;
  std::uint32_t color = 0;

  friend bool operator==(const TrackCategory&, const TrackCategory&) = default;
};

}  // namespace orvin::editor

template <>
struct std::hash<orvin::editor::TrackCategory> {
  std::size_t operator()(const orvin::editor::TrackCategory& category) const noexcept {
    return std::hash<std::string>{}(category.name) * 31 + category.color;
  }
};
