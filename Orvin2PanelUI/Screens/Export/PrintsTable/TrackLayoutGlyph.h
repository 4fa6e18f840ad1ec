// TrackLayoutGlyph: the small line drawing that tells a print's file layout apart: three staggered
// strokes for individual files (one per track), two strokes merging into one for a single summed
// file.
//
// The print rows show it in their file-layout control (9 points high) and the print editor's
// layout menu beside each layout (10 points high). It is painted black on a clear ground, at twice
// the point size, so the caller tints it with the colour of whatever shows it (templateImage), or
// paints it straight into its own painter with its own pen colour (paint).
//
// Geometry, in a rect w = 1.25 × height wide and height high, from its top-left corner:
//   individual: (0, .12h)–(.62w, .12h); (.38w, .5h)–(w, .5h); (0, .88h)–(.62w, .88h)
//   grouped:    (0, .12h)–(.48w, .12h)–(.72w, .5h); (0, .88h)–(.48w, .88h)–(.72w, .5h);
//               (0, .5h)–(w, .5h)
// stroked max(height / 7, 1.2) points wide with round caps and joins.
//
// GUI thread (painting text-free images needs no application object, but the caller's does).
#pragma once

class QColor;
class QImage;
class QPainter;
class QPainterPath;
class QRectF;

namespace orvin2 {

class TrackLayoutGlyph final {
 public:
  static constexpr double kImageScale = 2;

  TrackLayoutGlyph() = delete;

  static double width(double height) { return 1.25 * height; }
  static double strokeWidth(double height);
  // The glyph's strokes within `rect`.
  static QPainterPath path(bool individual, const QRectF& rect);
  // Strokes the glyph into `rect` (its height the glyph's) with `painter`'s current pen colour.
  static void paint(QPainter& painter, const QRectF& rect, bool individual);
  // The glyph `height` points high, black on clear, at kImageScale (the image's device pixel ratio).
  static QImage templateImage(bool individual, double height);
  // `image` with every painted pixel in `color`, its coverage kept.
  static QImage tinted(const QImage& image, const QColor& color);
};

}  // namespace orvin2
