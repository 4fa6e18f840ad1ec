// PanelColor: a colour as the panel's views draw it, in sRGB with components from 0 to 1.
//
// Colours reach the panel in two other forms, and both are turned into this one, once, where they
// are declared:
//   - packed 32-bit ARGB words (alpha in the top byte), as export categories, template folders and
//     the workstation's colour palette keep them: fromARGB;
//   - Display P3 components, in which the design gives its warm colours (the accent, the ember
//     glow): fromDisplayP3. The views draw in sRGB, so a P3 colour is converted through linear
//     light and the two spaces' primaries (both D65), and a component outside sRGB's gamut is
//     clipped to it; the most saturated P3 colours therefore show as the nearest sRGB ones.
//
// A plain value; safe to share between threads.
#pragma once

#include <cstdint>

namespace orvin2 {

struct PanelColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  double opacity = 1;

  // Each byte over 255; an alpha byte of 0 is fully transparent whatever the colour bytes hold.
  static constexpr PanelColor fromARGB(std::uint32_t word) {
    return PanelColor{((word >> 16) & 0xFF) / 255.0, ((word >> 8) & 0xFF) / 255.0, (word & 0xFF) / 255.0,
                      ((word >> 24) & 0xFF) / 255.0};
  }

  // The sRGB colour nearest to the Display P3 colour (red, green, blue), components 0 to 1.
  static PanelColor fromDisplayP3(double red, double green, double blue, double opacity = 1);

  // The nearest packed ARGB word (each component rounded to a byte).
  std::uint32_t argb() const;

  friend bool operator==(const PanelColor&, const PanelColor&) = default;
};

}  // namespace orvin2
