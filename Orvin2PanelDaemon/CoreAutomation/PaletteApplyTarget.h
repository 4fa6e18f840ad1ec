// PaletteApplyTarget: what the Color Palette window applies a colour to, as its "Apply to"
// selector names it. Absent (std::nullopt) where an operation takes one means: leave the selector
// alone, the current selection decides.
#pragma once

#include <string_view>

namespace orvin2 {

enum class PaletteApplyTarget { tracks, clipsInTracks };

// The selector's text: "Tracks", "Clips in Tracks".
constexpr std::string_view selectorText(PaletteApplyTarget target) {
  switch (target) {
    case PaletteApplyTarget::tracks:
      return "Tracks";
    case PaletteApplyTarget::clipsInTracks:
      return "Clips in Tracks";
  }
  return "Tracks";
}

}  // namespace orvin2
