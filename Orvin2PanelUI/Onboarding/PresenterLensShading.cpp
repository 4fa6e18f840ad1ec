/*
 * Paints the lens on the CPU in two passes driven by one uniform record. The aurora pass works out
 * each shell's values once per image and then blends four shells and a centre glow at every pixel.
 * The glass pass looks that image up through a refracting bevel, fades it towards the edge and
 * lays it over a lit rim, so it needs the finished aurora image first. Positions are pixel centres
 * with y down, and colours are premultiplied from one pass to the next. Apart from a band table
 * built on first use, nothing is kept between calls.
 */
#include "Orvin2PanelUI/Onboarding/PresenterLensShading.h"

#include <algorithm>
#include <cmath>

namespace orvin2::presenterlens {

namespace {

// The shaders' constants for π and 2π.
constexpr float kLensPi = 3.14159265359F;
constexpr float kLensTwoPi = 6.28318530718F;

struct LensVec2 {
  float x = 0;
  float y = 0;
};
struct LensVec3 {
  float x = 0;
  float y = 0;
  float z = 0;
};

float lensClamp(float v, float low, float high) { return std::min(std::max(v, low), high); }
// The two edges must differ, since their difference is the divisor.
float lensSmoothstep(float e0, float e1, float v) {
  const float t = lensClamp((v - e0) / (e1 - e0), 0, 1);
  return t * t * (3 - 2 * t);
}
float lensLength(LensVec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float lensLength3(LensVec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// Divides by the length unchecked; the callers here pass vectors whose z is above zero.
LensVec3 lensNormalize(LensVec3 v) {
  const float l = lensLength3(v);
  return {v.x / l, v.y / l, v.z / l};
}
float lensDot(LensVec3 a, LensVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// GLSL's refract: the incident ray `i` through a surface of normal `n` at the index ratio `eta`.
LensVec3 lensRefract(LensVec3 i, LensVec3 n, float eta) {
  const float ni = lensDot(n, i);
  const float k = 1 - eta * eta * (1 - ni * ni);
  // Total internal reflection gives a zero vector. glass() passes a ratio below 1 and a unit
  // normal, for which k stays positive.
  if (k < 0) return {};
  const float f = eta * ni + std::sqrt(k);
  return {eta * i.x - f * n.x, eta * i.y - f * n.y, eta * i.z - f * n.z};
}
float lensComponent(const LensFloat4& v, int i) {
  switch (i) {
    case 0: return v.x;
    case 1: return v.y;
    case 2: return v.z;
    default: return v.w;
  }
}

// The distance from `p` to the circle inscribed in `size`, centred in it; negative inside.
float lensCircleSdf(LensVec2 p, LensVec2 size) {
  return lensLength({p.x - size.x * 0.5F, p.y - size.y * 0.5F}) - std::min(size.x, size.y) * 0.5F;
}

// A band's level as the shells read it: silence at 0.015 and below, then eased.
float lensShellLevel(float raw) {
  const float level = lensClamp(raw, 0, 1);
  // The power lifts quiet levels: a raw 0.5 becomes (0.485 / 0.985)^0.55, about 0.68, while 1
  // stays 1.
  return level <= 0.015F ? 0 : std::pow((level - 0.015F) / 0.985F, 0.55F);
}

// The bilinear sample of `image` at `q` in pixels (texel centres at i + 0.5), `q` inside the image.
LensColor lensSampleLinear(const LensImage& image, LensVec2 q) {
  // Taking off half a pixel puts texel centres on whole numbers: q.x = 1.5 reads texel 1 alone,
  // and q.x = 2 mixes texels 1 and 2 equally. At the right and bottom edges the last texel serves
  // as its own neighbour. The image must hold at least one texel.
  const float tx = q.x - 0.5F;
  const float ty = q.y - 0.5F;
  const int x0 = std::clamp(static_cast<int>(std::floor(tx)), 0, image.width - 1);
  const int y0 = std::clamp(static_cast<int>(std::floor(ty)), 0, image.height - 1);
  const int x1 = std::min(x0 + 1, image.width - 1);
  const int y1 = std::min(y0 + 1, image.height - 1);
  const float fx = lensClamp(tx - static_cast<float>(x0), 0, 1);
  const float fy = lensClamp(ty - static_cast<float>(y0), 0, 1);
  const auto mix = [](const LensColor& a, const LensColor& b, float t) {
    return LensColor{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  };
  return mix(mix(image.at(x0, y0), image.at(x1, y0), fx), mix(image.at(x0, y1), image.at(x1, y1), fx), fy);
}

}  // namespace

// Packs a band into the slots the passes read. The wave count goes in multiplied by π, and
// lensPrepareAurora() divides it out again.
LensBandUniform bandUniform(const AuroraFrequencyBand& band) {
  const auto f = [](double v) { return static_cast<float>(v); };
  return {{band.bright.red, band.bright.green, band.bright.blue, 1},
          {f(band.reach), f(band.waves * 3.14159265358979323846), f(band.ripples), f(band.speed)},
          {f(band.drift), f(band.phase), f(band.taper), f(band.thickness)}};
}

const std::array<LensBandUniform, 4>& frequencyBands() {
  // Built once, on the first call, and shared from then on; the output has room for four bands.
  static const std::array<LensBandUniform, 4> kUniforms = [] {
    std::array<LensBandUniform, 4> out{};
    const auto& bands = AuroraChoreography::frequencyBands();
    std::transform(bands.begin(), bands.end(), out.begin(), bandUniform);
    return out;
  }();
  return kUniforms;
}

LensUniforms uniforms(const AuroraBands& bands, double pass, std::array<float, 2> keyLight, float tint,
                      double backingScale, int width, int height) {
  const auto f = [](double v) { return static_cast<float>(v); };
  // A scale that is zero, negative, infinite or NaN falls back to 1, since lengths in points are
  // multiplied by it in both passes.
  const double scale = std::isfinite(backingScale) && backingScale > 0 ? backingScale : 1;
  LensUniforms u;
  // The third slot is the phase that turns the boundary waves, the fourth a factor on their depth.
  u.frame = {f(width), f(height), f(pass), 0.86F};
  u.levels = {f(bands.low), f(bands.lowMid), f(bands.highMid), f(bands.high)};
  // In order: a factor on the edge width, the body's opacity, the emission gain and the strength
  // of the centre glow.
  u.aurora = {1.0F, 0.18F, 1.45F, 0.16F};
  u.optics = {keyLight[0], keyLight[1], 0.2F, tint};
  // The glass depth in points, the refractive index, the dispersion between red and blue, and
  // their sideways shift in points.
  u.glass = {13.5F, 1.52F, 0.022F, 0.42F};
  u.rim = {0.82F, 0.48F, 0.22F, 72};
  // After the scale come the bevel depth at which refraction starts to fade and its longest reach
  // as a share of the height.
  u.metrics = {f(scale), 0.68F, 0.28F, 0};
  // The third slot is the resting radius as a share of half the height, the fourth the share of
  // saturation kept at the rim.
  u.shape = {0, 0, 0.06F, 0.42F};
  u.containment = {0.66F, 0.58F, 0.78F, 0};
  u.bands = frequencyBands();
  return u;
}

namespace {

// What the aurora pass works out once per frame for each shell, the same for every pixel.
struct LensShell {
  float level = 0;
  float lobes = 1;
  float secondaryLobes = 0;
  // The phases of the two boundary waves at θ = 0.
  float primaryPhase = 0;
  float secondaryPhase = 0;
  // Radii in pixels: the first holds in silence, the second is added as the level rises and is
  // zero for a silent shell.
  float resting = 0;
  float expansion = 0;
  // The boundary wave's depth at this level.
  float waveDepth = 0;
  float edgeHalfWidth = 0;
  float red = 0;
  float green = 0;
  float blue = 0;
};

struct LensAurora {
  std::array<LensShell, 4> shells;
  float centreX = 0;
  float centreY = 0;
  float scale = 1;
  float bodyOpacity = 0;
  float emissionGain = 0;
  float centreRadius = 1;
  // The centre glow's strength: the strongest level times the glow uniform.
  float glow = 0;
};

LensAurora lensPrepareAurora(const LensUniforms& u) {
  LensAurora a;
  const float halfHeight = std::max(u.frame.y * 0.5F, 1.0F);
  a.centreX = u.frame.x * 0.5F;
  a.centreY = u.frame.y * 0.5F;
  a.scale = u.metrics.x;
  a.bodyOpacity = u.aurora.y;
  a.emissionGain = u.aurora.z;
  float strongest = 0;
  for (int i = 0; i < 4; ++i) {
    const LensBandUniform& band = u.bands[static_cast<std::size_t>(i)];
    LensShell& shell = a.shells[static_cast<std::size_t>(i)];
    shell.level = lensShellLevel(lensComponent(u.levels, i));
    shell.lobes = std::max(band.shape.y / kLensPi, 1.0F);
    // Rounded to a whole number so that this wave meets itself where the angle jumps from π to -π:
    // 3 lobes times 1.6 is 4.8, which gives 5.
    shell.secondaryLobes = std::floor(shell.lobes * band.shape.z + 0.5F);
    const float phase = band.motion.y * kLensTwoPi;
    shell.primaryPhase = -u.frame.z * band.shape.w * kLensTwoPi + phase;
    shell.secondaryPhase = u.frame.z * band.motion.x * kLensTwoPi + 0.63F * phase;
    // Spreads the silent shells into rings, the first outermost. At a height of 200 pixels and a
    // scale of 2, shell 0 rests at 6 + 2.52 = 8.52 pixels and shell 3 at 6.
    shell.resting = halfHeight * u.shape.z + a.scale * static_cast<float>(3 - i) * 0.42F;
    shell.expansion = halfHeight * band.shape.x * shell.level;
    shell.waveDepth = band.motion.z * u.frame.w * shell.level;
    shell.edgeHalfWidth = std::max(band.motion.w * a.scale * u.aurora.x, a.scale * 0.72F);
    // Louder shells are brighter, with diminishing returns: with a gain of 1.45 the colour factor
    // runs from about 0.88 in silence to 1.09 at full level. It can pass 1, so the blending caps
    // the colour.
    const float emission = 1 - std::exp(-u.aurora.z * (0.28F + 0.72F * shell.level));
    const float gain = 0.72F + 0.48F * emission;
    shell.red = band.colour.x * gain;
    shell.green = band.colour.y * gain;
    shell.blue = band.colour.z * gain;
    strongest = std::max(strongest, shell.level);
  }
  a.centreRadius = std::max(halfHeight * 0.13F, a.scale);
  a.glow = strongest * u.aurora.w;
  return a;
}

// The aurora at one point. The screen-space derivative of a shell's distance is taken from its
// gradient (the distance's own, less the boundary wave's turn with the angle), where a GPU takes
// the difference to the neighbouring pixel of its quad.
LensColor lensAuroraAt(const LensAurora& a, float x, float y) {
  const float dx = x - a.centreX;
  const float dy = y - a.centreY;
  const float d = std::sqrt(dx * dx + dy * dy);
  const float theta = std::atan2(dy, dx);
  // The gradients of d and of θ.
  const float inverse = d > 1e-4F ? 1 / d : 0;
  // At the very centre the direction is undefined; any unit vector does for the distance, and the
  // angle's gradient is taken as zero.
  const float ddx = d > 1e-4F ? dx * inverse : 1, ddy = d > 1e-4F ? dy * inverse : 0;
  const float thetaX = -dy * inverse * inverse, thetaY = dx * inverse * inverse;

  float red = 0, green = 0, blue = 0, alpha = 0;
  for (const LensShell& shell : a.shells) {
    float radius = shell.resting;
    float slope = 0;  // dR/dθ
    // A silent shell skips the waves, and the phase with them, which is why samePicture() may
    // ignore the phase of a silent lens.
    if (shell.expansion > 0) {
      const float primary = theta * shell.lobes + shell.primaryPhase;
      const float secondary = theta * shell.secondaryLobes + shell.secondaryPhase;
      const float wave = 0.72F * std::sin(primary) + 0.28F * std::sin(secondary);
      // The two weights add up to 1, so the wave stays within -1 and 1 and the depth alone sets
      // how far the boundary swings.
      radius = shell.resting + shell.expansion * (1 + wave * shell.waveDepth);
      slope = shell.expansion * shell.waveDepth *
              (0.72F * shell.lobes * std::cos(primary) + 0.28F * shell.secondaryLobes * std::cos(secondary));
    }
    // Holds the radius at one point or more; a held radius no longer varies with the angle, so its
    // slope is zero.
    if (radius < a.scale) {
      radius = a.scale;
      slope = 0;
    }
    const float e = d - radius;
    // Half the width of the soft edge, in pixels. It widens where the boundary runs steeply and
    // never drops below 0.70, so the smoothsteps below have distinct edges.
    const float aa = std::max(std::abs(ddx - slope * thetaX) + std::abs(ddy - slope * thetaY), 0.70F);
    // Beyond the shell's edge nothing of it shows.
    if (e > shell.edgeHalfWidth + aa) continue;

    const float edge = 1 - lensSmoothstep(shell.edgeHalfWidth - aa, shell.edgeHalfWidth + aa, std::abs(e));
    const float interior = 1 - lensSmoothstep(-aa, aa, e);
    // The fill is strongest at the centre and falls to nothing at the boundary; the power is
    // skipped where the interior is already zero.
    const float body = interior > 0 ? interior * std::pow(lensClamp(1 - d / std::max(radius, 1.0F), 0, 1), 0.62F) : 0;

    const float edgeAlpha = edge * (0.34F + 0.58F * shell.level);
    const float bodyAlpha = body * a.bodyOpacity * (0.32F + 0.68F * shell.level);
    // Joins the two coverages as independent layers: 0.5 and 0.2 give 1 - 0.5 × 0.8 = 0.6. The cap
    // lets a little of the shells beneath show through.
    const float layerAlpha = lensClamp(1 - (1 - edgeAlpha) * (1 - bodyAlpha), 0, 0.94F);
    const float edgeShare = lensClamp(edgeAlpha / std::max(layerAlpha, 0.001F), 0, 1);
    // Where the edge makes up the whole layer the colour is at full strength; pure fill is dimmed
    // to 40 percent.
    const float brightness = 0.40F + (1 - 0.40F) * edgeShare;

    // Each shell goes over the ones before it, so the last is on top. Capping the colour before
    // multiplying by alpha keeps the result premultiplied.
    red = std::min(shell.red * brightness, 1.0F) * layerAlpha + red * (1 - layerAlpha);
    green = std::min(shell.green * brightness, 1.0F) * layerAlpha + green * (1 - layerAlpha);
    blue = std::min(shell.blue * brightness, 1.0F) * layerAlpha + blue * (1 - layerAlpha);
    alpha = 1 - (1 - alpha) * (1 - layerAlpha);
  }

  // A white glow, so its alpha is also its colour. Without a sounding shell its strength is zero
  // and the exponential is skipped.
  const float centreAlpha = a.glow > 0 ? 0.18F * std::exp(-(d / a.centreRadius) * (d / a.centreRadius)) * a.glow : 0;
  red = centreAlpha + red * (1 - centreAlpha);
  green = centreAlpha + green * (1 - centreAlpha);
  blue = centreAlpha + blue * (1 - centreAlpha);
  alpha = std::min(1 - (1 - alpha) * (1 - centreAlpha), 0.96F);
  // The 0.96 cap may pull alpha below a colour channel; the minimum restores the premultiplied
  // bound.
  return {std::min(red, alpha), std::min(green, alpha), std::min(blue, alpha), alpha};
}

}  // namespace

// Prepares the shells anew for a single point; auroraImage() prepares them once for the whole
// image.
LensColor aurora(const LensUniforms& u, float x, float y) { return lensAuroraAt(lensPrepareAurora(u), x, y); }

// Shades one pixel of the lens at a position in pixels. The aurora image must not be empty, and
// the key light in the optics slot must have a length above zero, as it is divided by it.
LensColor glass(const LensUniforms& u, const LensImage& auroraImage, float x, float y) {
  const LensVec2 size{u.frame.x, u.frame.y};
  const float scale = u.metrics.x;
  const auto sdf = [&](float px, float py) { return lensCircleSdf({px, py}, size); };
  const float s = sdf(x, y);
  // The distance's derivative width: its gradient is the unit vector from the centre.
  const float fromX = x - size.x * 0.5F, fromY = y - size.y * 0.5F;
  const float fromCentre = std::sqrt(fromX * fromX + fromY * fromY);
  const float width = fromCentre > 1e-4F ? (std::abs(fromX) + std::abs(fromY)) / fromCentre : 1;
  const float feather = std::max(width, 0.75F);
  const float inside = 1 - lensSmoothstep(-feather, feather, s);
  // Leaves before the costly part for pixels outside the circle.
  if (inside <= 0.001F) return {};

  const float g = std::max(scale * 0.5F, 0.5F);
  const LensVec2 gradient{sdf(x + g, y) - sdf(x - g, y), sdf(x, y + g) - sdf(x, y - g)};
  const float gradientLength = lensLength(gradient);
  // At the centre the differences cancel out and give no direction, so straight up stands in.
  const LensVec2 outward = gradientLength > 0.0001F ? LensVec2{gradient.x / gradientLength, gradient.y / gradientLength}
                                                  : LensVec2{0, -1};

  // The bevel is a share of the height but at least two points wide: 200 pixels at 0.2 give 40.
  // depthShare then runs from 0 at the rim to 1 where the flat part begins, and u1 runs the other
  // way.
  const float bevel = std::max(size.y * u.optics.z, 2 * scale);
  const float depthShare = lensClamp(-s / bevel, 0, 1);
  const float u1 = 1 - depthShare;
  const float h = std::pow(std::max(1 - u1 * u1 * u1 * u1, 0.0F), 0.25F);
  // The slope of the rounded profile h. With u1 = 0.5, h is about 0.984 and the slope about 0.131.
  // At the rim h reaches 0, so the floor on the divisor keeps the result finite, and the cap of 7
  // below limits it further.
  const float dhdx = u1 * u1 * u1 / std::max(h * h * h, 0.025F);

  const float glassDepth = u.glass.x * scale;
  const float slope = std::min(dhdx * glassDepth / bevel, 7.0F);
  const LensVec3 normal = lensNormalize({outward.x * slope, outward.y * slope, 1});

  const LensVec3 ray = lensRefract({0, 0, -1}, normal, 1 / std::max(u.glass.y, 1.001F));
  // The floor keeps a ray that runs nearly level with the surface from reaching without bound.
  const float rayDepth = std::max(-ray.z, 0.22F);
  LensVec2 refraction{ray.x / rayDepth * glassDepth, ray.y / rayDepth * glassDepth};
  const float largest = std::min(size.y * u.metrics.z, glassDepth * 1.45F);
  const float refractionLength = std::max(lensLength(refraction), 0.0001F);
  // Shortens the offset to the longest reach allowed without turning it, then fades it out towards
  // the flat centre. At a height of 200 and a glass depth of 27 pixels the reach is min(56, 39.15)
  // = 39.15.
  const float limit = std::min(1.0F, largest / refractionLength) * (1 - lensSmoothstep(u.metrics.y, 1, depthShare));
  refraction = {refraction.x * limit, refraction.y * limit};

  const float shiftLength = u.glass.w * scale * u1 * u1;
  const LensVec2 shift{outward.x * shiftLength, outward.y * shiftLength};
  const auto sample = [&](float qx, float qy) {
    // Holds the look-up half a pixel inside the border, on the centres of the outermost texels.
    return lensSampleLinear(auroraImage, {lensClamp(qx, 0.5F, size.x - 0.5F), lensClamp(qy, 0.5F, size.y - 0.5F)});
  };
  const float dispersion = u.glass.z;
  // Red is bent a little more than green and blue a little less, and the shift moves them apart
  // along the outward direction, which gives the coloured fringe near the rim.
  const LensColor redSample =
      sample(x + refraction.x * (1 + dispersion) + shift.x, y + refraction.y * (1 + dispersion) + shift.y);
  const LensColor greenSample = sample(x + refraction.x, y + refraction.y);
  const LensColor blueSample =
      sample(x + refraction.x * (1 - dispersion) - shift.x, y + refraction.y * (1 - dispersion) - shift.y);

  // The three samples come from different places, so the largest alpha is taken to cover every
  // channel.
  float transmittedAlpha = std::max({redSample.a, greenSample.a, blueSample.a});
  float red = std::min(redSample.r, transmittedAlpha);
  float green = std::min(greenSample.g, transmittedAlpha);
  float blue = std::min(blueSample.b, transmittedAlpha);

  // Kept to the clear centre after the look-up, so a strong ray cannot drag a crest onto the bevel.
  const float bevelInterior = lensSmoothstep(u.containment.x * 0.42F, u.containment.x, depthShare);
  // Runs from 0 at mid-height to 1 at the top and bottom. With fade limits of 0.58 and 0.78, a
  // pixel at y = 170 of 200 has 0.7 and keeps about 35 percent.
  const float vertical = std::abs(y - size.y * 0.5F) / std::max(size.y * 0.5F, 1.0F);
  const float verticalInterior = 1 - lensSmoothstep(u.containment.y, u.containment.z, vertical);
  const float contained = bevelInterior * verticalInterior;
  // Alpha and colours shrink by the same factor, so the colour stays premultiplied.
  transmittedAlpha *= contained;
  red *= contained;
  green *= contained;
  blue *= contained;

  const float luma = 0.2126F * red + 0.7152F * green + 0.0722F * blue;
  // Draws the colour towards its own grey near the rim and gives it back in full from a depth of
  // 0.82 on.
  const float retention = u.shape.w + (1 - u.shape.w) * lensSmoothstep(0, 0.82F, depthShare);
  red = luma + (red - luma) * retention;
  green = luma + (green - luma) * retention;
  blue = luma + (blue - luma) * retention;

  // The sixth power holds the rim light to a thin line: halfway into the bevel just 1/64 of it is
  // left.
  const float rimBand = std::pow(u1, 6.0F);
  const float keyLength = lensLength(LensVec2{u.optics.x, u.optics.y});
  const LensVec2 key{u.optics.x / keyLength, u.optics.y / keyLength};
  // Gives 1 where the outward direction points against the key vector, 0 on the opposite side and
  // 0.5 in between.
  const float litSide = 0.5F + 0.5F * (outward.x * -key.x + outward.y * -key.y);
  const LensVec3 toKey = lensNormalize({-key.x, -key.y, 0.72F});
  // Halfway between the direction to the light and the viewer, who looks straight down the z axis;
  // the closer the normal is to it, the stronger the highlight.
  const LensVec3 halfway = lensNormalize({toKey.x, toKey.y, toKey.z + 1});
  const float specular = std::pow(std::max(lensDot(normal, halfway), 0.0F), u.rim.w) * u.rim.y * rimBand;
  const float fresnel = std::pow(1 - std::max(normal.z, 0.0F), 2.4F) * u.rim.z * rimBand;
  const float neutralAlpha = (0.12F * u.rim.x * rimBand + specular + fresnel) * (0.70F + 0.30F * litSide);
  const float shadowAlpha = u.optics.w * 0.08F * rimBand * (1 - litSide);
  const float rimAlpha = lensClamp(neutralAlpha + shadowAlpha, 0, 0.72F);
  // The shadow adds to the rim's alpha but not to its colour, so the unlit side darkens what lies
  // behind. The minimum keeps the colour within the capped alpha.
  const float rimColour = std::min((0.10F + 0.90F * litSide) * neutralAlpha, rimAlpha);

  // The aurora lies over the rim, which shows through what the aurora leaves open. The edge
  // coverage then scales all four channels alike.
  const float through = 1 - transmittedAlpha;
  return {(red + rimColour * through) * inside, (green + rimColour * through) * inside,
          (blue + rimColour * through) * inside, (transmittedAlpha + rimAlpha * through) * inside};
}

namespace {

template <class F>
LensImage paintLens(const LensUniforms& u, const F& pixel) {
  LensImage image;
  // A fraction is cut off and a negative size becomes 0, which gives an empty image. Pixels are
  // stored row by row from the top.
  image.width = std::max(static_cast<int>(u.frame.x), 0);
  image.height = std::max(static_cast<int>(u.frame.y), 0);
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  std::size_t i = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) image.pixels[i++] = pixel(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F);
  }
  return image;
}

}  // namespace

LensImage auroraImage(const LensUniforms& u) {
  const LensAurora prepared = lensPrepareAurora(u);
  return paintLens(u, [&](float x, float y) { return lensAuroraAt(prepared, x, y); });
}

LensImage lensImage(const LensUniforms& u, const LensImage& auroraPass) {
  // The bilinear look-up needs at least one texel, so an empty aurora image gives a clear lens of
  // the requested size.
  if (auroraPass.width <= 0 || auroraPass.height <= 0) return paintLens(u, [](float, float) { return LensColor{}; });
  return paintLens(u, [&](float x, float y) { return glass(u, auroraPass, x, y); });
}

LensImage lensImage(const LensUniforms& u) { return lensImage(u, auroraImage(u)); }

bool silent(const LensUniforms& u) {
  // Goes through the same level curve as the shells, so a raw level of 0.015 counts as silent here
  // just as it does in the aurora pass.
  return lensShellLevel(u.levels.x) == 0 && lensShellLevel(u.levels.y) == 0 && lensShellLevel(u.levels.z) == 0 &&
         lensShellLevel(u.levels.w) == 0;
}

}  // namespace orvin2::presenterlens
