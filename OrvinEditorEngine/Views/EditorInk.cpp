/*
 * Supplies the editor's neutral inks and the arithmetic that moves a track colour until it stands
 * out from the editor surface. legible() unpacks the colour, measures its contrast through linear
 * light and luminance, and returns it unchanged when it already passes. Otherwise it bisects for
 * the smallest passing change and packs the result again. The only mutable state is a per-thread
 * appearance flag, which nested scopes set and restore.
 */
#include "OrvinEditorEngine/Views/EditorInk.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace orvin::editor {

QColor toQColor(const InkColor& color) {
  return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                          static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

namespace EditorInk {
namespace {

struct Rgb {
  double r = 0;
  double g = 0;
  double b = 0;
};

thread_local std::optional<bool> currentDrawingAppearance;

constexpr int kHalvings = 16;

InkColor ink(bool dark, double alpha) {
  const double w = dark ? 1.0 : 0.0;
  return {w, w, w, alpha};
}

double linearComponent(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const Rgb& c) {
  return 0.2126 * linearComponent(c.r) + 0.7152 * linearComponent(c.g) + 0.0722 * linearComponent(c.b);
}

// The larger luminance goes on top, so argument order does not matter and the ratio is at least 1;
// white against black gives 1.05 / 0.05 = 21.
double ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

double surfaceLuminance(bool dark) {
  const InkColor s = surface(dark);
  return luminance({s.red, s.green, s.blue});
}

double contrastOf(const Rgb& c, bool dark) { return ratio(luminance(c), surfaceLuminance(dark)); }

Rgb unpack(std::uint32_t packed) {
  return {static_cast<double>((packed >> 16) & 0xFF) / 255.0, static_cast<double>((packed >> 8) & 0xFF) / 255.0,
          static_cast<double>(packed & 0xFF) / 255.0};
}

std::uint32_t packComponent(double c) {
  // Written as a negated comparison so that NaN also lands here and packs as 0 instead of reaching
  // the integer cast.
  if (!(c > 0)) return 0;
  if (c > 1) return 255;
  return static_cast<std::uint32_t>(std::round(c * 255.0));
}

std::uint32_t pack(const Rgb& c) { return (packComponent(c.r) << 16) | (packComponent(c.g) << 8) | packComponent(c.b); }

Rgb scaled(const Rgb& c, double s) {
  return {std::min(c.r * s, 1.0), std::min(c.g * s, 1.0), std::min(c.b * s, 1.0)};
}

Rgb mixedTowardsWhite(const Rgb& c, double t) {
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t};
}

// Bisects between a failing and a passing parameter and returns the last passing one.
template <typename Candidate>
double bisect(double failing, double passing, bool dark, double target, Candidate candidate) {
  // The passing end is taken on trust and not tested: if no midpoint reaches the target, it comes
  // back unchanged. Sixteen halvings narrow the interval to 1/65536 of its width, much finer than
  // an 8-bit step.
  for (int i = 0; i < kHalvings; ++i) {
    const double mid = (failing + passing) / 2;
    if (contrastOf(candidate(mid), dark) >= target) {
      passing = mid;
    } else {
      failing = mid;
    }
  }
  return passing;
}

Rgb darkenedForLight(const Rgb& c, double target) {
  const double s = bisect(1.0, 0.0, false, target, [&](double m) { return scaled(c, m); });
  return scaled(c, s);
}

Rgb brightenedForDark(const Rgb& c, double target) {
  const double brightest = std::max({c.r, c.g, c.b});
  Rgb base{};
  if (brightest > 0) {
    const double full = 1 / brightest;
    // Scaling stops where the strongest channel reaches 1, since going further would clip it and
    // shift the hue. 0x800000 becomes pure red, with contrast about 4.2: enough for a target of
    // 3.0, but for 4.5 it must be mixed towards white. Black has no channel to scale and goes
    // straight to mixing.
    base = scaled(c, full);
    if (contrastOf(base, true) >= target) {
      const double s = bisect(1.0, full, true, target, [&](double m) { return scaled(c, m); });
      return scaled(c, s);
    }
  }
  const double t = bisect(0.0, 1.0, true, target, [&](double m) { return mixedTowardsWhite(base, m); });
  return mixedTowardsWhite(base, t);
}

}  // namespace

InkColor surface(bool dark) { return dark ? InkColor{0.118, 0.118, 0.122, 1} : InkColor{1, 1, 1, 1}; }
InkColor laneBand(bool dark) { return ink(dark, 0.02); }
InkColor hairline(bool dark) { return ink(dark, dark ? 0.10 : 0.12); }

InkColor grid(GridRung rung, bool dark) {
  switch (rung) {
    case GridRung::bar: return ink(dark, 0.11);
    case GridRung::beat: return ink(dark, 0.055);
    case GridRung::subdivision: return ink(dark, 0.03);
  }
  return ink(dark, 0.03);
}

InkColor playhead() {
  static const InkColor color{1.0, 0.27, 0.23, 1};
  return color;
}

double contrast(std::uint32_t packedRGB, bool dark) { return contrastOf(unpack(packedRGB), dark); }

std::uint32_t legible(std::uint32_t packedRGB, bool dark, double target) {
  const Rgb c = unpack(packedRGB);
  // Comparisons with NaN are false, so without the explicit test every candidate would fail and
  // the search would end at black or white.
  if (std::isnan(target) || contrastOf(c, dark) >= target) return packedRGB;
  return pack(dark ? brightenedForDark(c, target) : darkenedForLight(c, target));
}

bool isDarkDrawingAppearance() { return currentDrawingAppearance.value_or(false); }

// The initialiser saves the old value before the body overwrites it, so nested scopes must end in
// reverse order on the thread that opened them.
ScopedDrawingAppearance::ScopedDrawingAppearance(bool dark) : previous_(currentDrawingAppearance) {
  currentDrawingAppearance = dark;
}

ScopedDrawingAppearance::~ScopedDrawingAppearance() { currentDrawingAppearance = previous_; }

}  // namespace EditorInk
}  // namespace orvin::editor
