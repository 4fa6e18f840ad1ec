/*
 * Supplies the glow's two fixed palettes and scatters their colours into random gradient stops.
 * Both named styles pass their palette and the calling thread's generator to style(), which draws
 * the locations and sorts the stops. The palettes are shared and constant, while the generator's
 * state advances with each draw.
 */
#include "Orvin2PanelUI/CoreExtensions/GlowPalettes.h"

#include <algorithm>
#include <cmath>

namespace orvin2 {

namespace {

// Seeded once per thread, so concurrent callers need no lock and do not share a sequence.
std::mt19937_64& threadGenerator() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  return generator;
}

// Uniform over [0, 1], 1 included.
double closedUnitDraw(std::mt19937_64& generator) {
  // The distribution excludes its upper bound, so the bound is the next double above 1, which lets
  // 1.0 itself be drawn. The clamp below holds the result to 1 should rounding yield the bound.
  std::uniform_real_distribution<double> distribution(0.0, std::nextafter(1.0, 2.0));
  return std::min(distribution(generator), 1.0);
}

}  // namespace

const GlowPalettes::Palette& GlowPalettes::intelligenceColors() {
  static constexpr Palette palette{
      PanelColor::fromARGB(0xFFBC82F3), PanelColor::fromARGB(0xFFF5B9EA), PanelColor::fromARGB(0xFF8D9FFF),
      PanelColor::fromARGB(0xFFFF6778), PanelColor::fromARGB(0xFFFFBA71), PanelColor::fromARGB(0xFFC686FF),
  };
  return palette;
}

const GlowPalettes::Palette& GlowPalettes::emberIntelligenceColors() {
  static const Palette palette{
      PanelColor::fromDisplayP3(1, 0.28, 0.38), PanelColor::fromDisplayP3(1, 0.42, 0.239),
      PanelColor::fromDisplayP3(1, 0.55, 0.45), PanelColor::fromDisplayP3(1, 0.66, 0.38),
      PanelColor::fromDisplayP3(1, 0.76, 0.42), PanelColor::fromDisplayP3(1, 0.86, 0.62),
  };
  return palette;
}

std::vector<GradientStop> GlowPalettes::intelligenceStyle() { return style(intelligenceColors(), threadGenerator()); }

std::vector<GradientStop> GlowPalettes::emberIntelligenceStyle() {
  return style(emberIntelligenceColors(), threadGenerator());
}

// The result depends on the palette and the generator's state alone, so an equally seeded
// generator repeats an arrangement.
std::vector<GradientStop> GlowPalettes::style(const Palette& palette, std::mt19937_64& generator) {
  std::vector<GradientStop> stops;
  stops.reserve(palette.size());
  for (const PanelColor& color : palette) stops.push_back({color, closedUnitDraw(generator)});
  std::stable_sort(stops.begin(), stops.end(),
                   [](const GradientStop& a, const GradientStop& b) { return a.location < b.location; });
  return stops;
}

}  // namespace orvin2
