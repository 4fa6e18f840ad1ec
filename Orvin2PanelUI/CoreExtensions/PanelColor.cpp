/*
 * Converts Display P3 components to sRGB and packs colours into 32-bit words. fromDisplayP3
 * decodes each channel to linear light, mixes the three through the matrix, then clips and encodes
 * each result; opacity is only clamped.
 */
#include "Orvin2PanelUI/CoreExtensions/PanelColor.h"

#include <algorithm>
#include <cmath>

namespace orvin2 {

namespace {

// Display P3 and sRGB share the transfer curve and the white point; only the primaries differ.
double decodedToLinear(double encoded) {
  const double magnitude = std::abs(encoded);
  const double linear = magnitude <= 0.04045 ? magnitude / 12.92 : std::pow((magnitude + 0.055) / 1.055, 2.4);
  // The curve is mirrored for negative input, because std::pow of a negative base with exponent
  // 2.4 is not a number.
  return std::copysign(linear, encoded);
}

double linearToEncoded(double linear) {
  const double clipped = std::clamp(linear, 0.0, 1.0);
  return clipped <= 0.0031308 ? clipped * 12.92 : 1.055 * std::pow(clipped, 1 / 2.4) - 0.055;
}

// Linear Display P3 to linear sRGB (through CIE XYZ, D65).
constexpr double kP3ToSrgb[3][3] = {
    {1.2249401762805598, -0.22494017628055996, 0.0},
    {-0.042056954709688163, 1.0420569547096881, 0.0},
    {-0.019637554590334432, -0.078636045550631889, 1.0982736001409663},
};

std::uint32_t toByte(double component) {
  return static_cast<std::uint32_t>(std::lround(std::clamp(component, 0.0, 1.0) * 255.0));
}

}  // namespace

PanelColor PanelColor::fromDisplayP3(double red, double green, double blue, double opacity) {
  const double linear[3] = {decodedToLinear(red), decodedToLinear(green), decodedToLinear(blue)};
  double srgb[3];
  for (int row = 0; row < 3; ++row) {
    // Pure P3 red (1, 0, 0) gives about 1.225, -0.042 and -0.020 here, which clip to sRGB (1, 0,
    // 0). Each matrix row sums to 1, so greys stay grey.
    srgb[row] = linearToEncoded(kP3ToSrgb[row][0] * linear[0] + kP3ToSrgb[row][1] * linear[1] +
                                kP3ToSrgb[row][2] * linear[2]);
  }
  return PanelColor{srgb[0], srgb[1], srgb[2], std::clamp(opacity, 0.0, 1.0)};
}

std::uint32_t PanelColor::argb() const {
  // Clamping in toByte keeps each component within its own 8 bits.
  return toByte(opacity) << 24 | toByte(red) << 16 | toByte(green) << 8 | toByte(blue);
}

}  // namespace orvin2
