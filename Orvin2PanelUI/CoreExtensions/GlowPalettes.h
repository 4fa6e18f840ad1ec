// GlowPalettes: the two colour palettes of the panel's animated glow, a cool one and a warm one
// (ember), and the gradient stops the glow is drawn with.
//
// The glow stroke takes its first stops from intelligenceStyle() and shuffles later arrangements
// itself; the session-load status screen uses the ember colours directly. Each style is a fresh
// random arrangement: every colour of the palette, in palette order, gets a location drawn
// uniformly from 0 to 1 (both ends possible), and the stops are sorted by location, stops on the
// same location keeping palette order.
//
// The ember palette is given in Display P3 and converted to sRGB once, on first use (PanelColor).
// The palettes are constants, safe to read from any thread; the styles draw from the generator they
// are given, or from one per thread.
#pragma once

#include "Orvin2PanelUI/CoreExtensions/PanelColor.h"

#include <array>
#include <random>
#include <vector>

namespace orvin2 {

struct GradientStop {
  PanelColor color;
  double location = 0;

  friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

class GlowPalettes {
 public:
  using Palette = std::array<PanelColor, 6>;

  GlowPalettes() = delete;

  // The cool palette: BC82F3, F5B9EA, 8D9FFF, FF6778, FFBA71, C686FF, opaque.
  static const Palette& intelligenceColors();
  // The warm palette, from Display P3: (1, 0.28, 0.38), (1, 0.42, 0.239), (1, 0.55, 0.45),
  // (1, 0.66, 0.38), (1, 0.76, 0.42), (1, 0.86, 0.62), opaque.
  static const Palette& emberIntelligenceColors();

  static std::vector<GradientStop> intelligenceStyle();
  static std::vector<GradientStop> emberIntelligenceStyle();
  static std::vector<GradientStop> style(const Palette& palette, std::mt19937_64& generator);
};

}  // namespace orvin2
