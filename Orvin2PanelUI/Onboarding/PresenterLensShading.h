// PresenterLensShading: the presenter lens's GPU records and the two passes that draw it, written
// once more in C++.
//
// The lens is drawn in two passes over the same uniform record: the aurora's four coloured shells
// (one per narration band, the low band outermost, each a soft body behind a brighter wavy edge)
// into an offscreen image, then a clear glass disc over the target that refracts that image
// through a bevelled rim, separates red and blue slightly at the edge, keeps the aurora to the
// clear centre and adds a thin, lit, neutral rim. The shaders in shaders/ are the GPU form; the
// functions here repeat their arithmetic pixel by pixel, so the software scene graph (and a shader
// that fails to load) still shows the lens, and the GPU output can be checked against them.
//
// Screen-space derivatives (the shaders' fwidth) are taken from the gradients of the functions
// they measure, where a GPU takes differences between the neighbouring pixels of its 2 × 2 quads.
// Each frame's per-shell numbers are worked out once per image. All colour is premultiplied by
// alpha. Pure and thread-safe.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "Orvin2PanelUI/Onboarding/PresenterMotion.h"

namespace orvin2 {

struct LensFloat4 {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 0;
  friend bool operator==(const LensFloat4&, const LensFloat4&) = default;
};

// One aurora shell in the shaders' form (`Band`), 48 bytes.
struct LensBandUniform {
  // The shell's colour: red, green, blue of its bright colour, 1.
  LensFloat4 colour;
  // reach, waves × π, ripples, speed.
  LensFloat4 shape;
  // drift, phase, taper, thickness.
  LensFloat4 motion;
  friend bool operator==(const LensBandUniform&, const LensBandUniform&) = default;
};
static_assert(sizeof(LensBandUniform) == 48);

// One frame's record for both passes (`Uniforms`), 336 bytes. Components the shaders do not read
// are 0.
struct LensUniforms {
  // Target width and height in pixels, the aurora phase in cycles, the shells' wave depth.
  LensFloat4 frame;
  // The four band levels, low to high.
  LensFloat4 levels;
  // Edge half-width factor, body opacity, emission gain, centre glow.
  LensFloat4 aurora;
  // Key light direction (x, y), bevel width as a share of the lens height, rim shadow strength.
  LensFloat4 optics;
  // Glass depth in points, refractive index, red/blue dispersion, sideways channel shift in points.
  LensFloat4 glass;
  // Neutral rim, specular and Fresnel strength, specular exponent.
  LensFloat4 rim;
  // Pixels per point, bevel depth where refraction has faded, largest refraction share of the height.
  LensFloat4 metrics;
  // (z) the shells' resting radius as a share of half the height, (w) saturation kept at the rim.
  LensFloat4 shape;
  // Bevel depth from which the aurora is fully shown; the vertical band outside which it fades.
  LensFloat4 containment;
  std::array<LensBandUniform, 4> bands;
  friend bool operator==(const LensUniforms&, const LensUniforms&) = default;
};
static_assert(sizeof(LensUniforms) == 336);

// A premultiplied colour.
struct LensColor {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
  friend bool operator==(const LensColor&, const LensColor&) = default;
};

// An image of premultiplied colours, row by row from the top left.
struct LensImage {
  int width = 0;
  int height = 0;
  std::vector<LensColor> pixels;
  const LensColor& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

namespace presenterlens {

// The shell in the shaders' form: its bright colour, the numbers as 32-bit floats, waves × π.
LensBandUniform bandUniform(const AuroraFrequencyBand& band);
// The four shells of the aurora choreography, built once.
const std::array<LensBandUniform, 4>& frequencyBands();

// The record of one frame over a target of `width` × `height` pixels. `pass` is the aurora phase
// in cycles, `tint` the rim's shadow on its unlit side; a backing scale that is not a positive
// finite number counts as 1.
LensUniforms uniforms(const AuroraBands& bands, double pass, std::array<float, 2> keyLight, float tint,
                      double backingScale, int width, int height);

// Whether every shell of `u` is silent: the shells then lie at rest, and both passes paint the same
// picture whatever the aurora's phase.
bool silent(const LensUniforms& u);

// The aurora pass at one point of the target (pixel centres lie at i + 0.5).
LensColor aurora(const LensUniforms& u, float x, float y);
// The glass pass at one point, refracting `auroraImage` (the aurora pass over the same target).
LensColor glass(const LensUniforms& u, const LensImage& auroraImage, float x, float y);

// Both passes over the whole target of `u.frame`: the aurora image, then the lens.
LensImage auroraImage(const LensUniforms& u);
LensImage lensImage(const LensUniforms& u);
LensImage lensImage(const LensUniforms& u, const LensImage& auroraImage);

}  // namespace presenterlens

}  // namespace orvin2
