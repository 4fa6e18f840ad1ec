// EditorInk: the multitrack editor's palette. The timeline views (grid, ruler, playhead, lanes,
// clip cards, track headers) and the waveform renderer take every colour from here, so that all
// parts of the editor agree: the neutral surface and hairlines for the dark and the light
// appearance, the grid rungs, the playhead, a few fixed opacities, and the rule that makes a
// track's own colour legible against the editor's surface.
//
// Neutrals are "ink": white on the dark surface, black on the light one, at a given alpha.
// Colours are sRGB. Track colours cross the editor packed as 0xRRGGBB.
//
// Everything is a pure function or constant, usable from any thread, except the drawing
// appearance, which is per thread: a view makes its own appearance current while it draws
// (ScopedDrawingAppearance) and whatever it calls reads it through isDarkDrawingAppearance().
#pragma once

#include <cstdint>
#include <optional>

class QColor;

namespace orvin::editor {

// An sRGB colour with alpha, each component in 0...1.
struct InkColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  friend bool operator==(const InkColor&, const InkColor&) = default;
};

QColor toQColor(const InkColor& color);

namespace EditorInk {

enum class GridRung { bar, beat, subdivision };

// Contrast ratios a legible colour must reach against the surface.
namespace ContrastTarget {
inline constexpr double text = 4.5;
inline constexpr double graphic = 3.0;
}  // namespace ContrastTarget

InkColor surface(bool dark);
InkColor laneBand(bool dark);
InkColor hairline(bool dark);
InkColor grid(GridRung rung, bool dark);
// The playhead's colour, drawn at playheadLineAlpha for its line.
InkColor playhead();

inline constexpr double playheadLineAlpha = 0.62;
// The waveform renderer gives the body, the loudness core and the outline of a waveform these.
inline constexpr float waveBodyAlpha = 0.62F;
inline constexpr float waveCoreAlpha = 1.0F;
inline constexpr float waveEdgeAlpha = 0.7F;
inline constexpr double selectionWashOpacity = 0.1;

// The contrast ratio (at least 1) between a packed colour and the surface of the same appearance.
double contrast(std::uint32_t packedRGB, bool dark);

// A colour of the same hue family whose contrast against the surface reaches `target`: the
// input itself, top byte included, when it already does (or the target is not a number);
// otherwise the light appearance darkens it by scaling and the dark appearance brightens it by
// scaling, then mixes it towards white when scaling alone cannot reach the target. The result is
// rounded to 8-bit components (top byte zero), so its contrast may fall a few hundredths short.
std::uint32_t legible(std::uint32_t packedRGB, bool dark, double target);

// True when the appearance current for drawing on this thread is dark; false when it is light or
// none is current.
bool isDarkDrawingAppearance();

// Makes an appearance current for drawing on this thread for the scope's lifetime, restoring the
// one before it on exit. Views hold one while they draw or build their colours.
class ScopedDrawingAppearance {
 public:
  explicit ScopedDrawingAppearance(bool dark);
  ~ScopedDrawingAppearance();
  ScopedDrawingAppearance(const ScopedDrawingAppearance&) = delete;
  ScopedDrawingAppearance& operator=(const ScopedDrawingAppearance&) = delete;

 private:
  std::optional<bool> previous_;
};

}  // namespace EditorInk
}  // namespace orvin::editor
