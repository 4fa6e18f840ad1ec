// SurfaceShape: the small closed set of outlines the panel's surfaces (filled backgrounds) and
// strokes (inner borders) are drawn on: rounded rectangles, capsules, rectangles, circles and
// ellipses, each movable inwards by an inset that only grows.
//
// A stroke moves its shape inwards by half its line width, so that its band lies wholly inside the
// outline and its outer edge meets the surface drawn with the same shape. Fields, cells, menu rows
// and picker triggers use it through the SurfaceShapeItem view. A plain value; any thread.
#pragma once

class QPainterPath;
class QRectF;

namespace orvin2 {

enum class CornerStyle { circular, continuous };

class SurfaceShape {
 public:
  enum class Kind { roundedRect, capsule, rect, circle, ellipse };

  static SurfaceShape rect() { return SurfaceShape(Kind::rect, 0, CornerStyle::circular); }
  static SurfaceShape roundedRect(double cornerRadius, CornerStyle style) {
    return SurfaceShape(Kind::roundedRect, cornerRadius, style);
  }
  // Capsules always have continuous corners.
  static SurfaceShape capsule() { return SurfaceShape(Kind::capsule, 0, CornerStyle::continuous); }
  static SurfaceShape circle() { return SurfaceShape(Kind::circle, 0, CornerStyle::circular); }
  static SurfaceShape ellipse() { return SurfaceShape(Kind::ellipse, 0, CornerStyle::circular); }

  Kind kind() const { return kind_; }
  // The radius a rounded rectangle was made with (0 for the other kinds).
  double cornerRadius() const { return cornerRadius_; }
  CornerStyle cornerStyle() const { return cornerStyle_; }
  double insetAmount() const { return insetAmount_; }

  // A copy moved inwards by `amount` more; insets add up.
  SurfaceShape inset(double amount) const;

  // The outline in `rect` after the inset: the rectangle shrinks by the inset on every side, the
  // corner radius of a rounded rectangle or capsule by the same amount (never below 0). A rectangle
  // smaller than twice the inset gives an empty path.
  QPainterPath path(const QRectF& rect) const;
  // The corner radius path() draws in `rect` (0 for rectangles, circles and ellipses).
  double cornerRadius(const QRectF& rect) const;

  friend bool operator==(const SurfaceShape&, const SurfaceShape&) = default;

 private:
  SurfaceShape(Kind kind, double cornerRadius, CornerStyle style)
      : kind_(kind), cornerRadius_(cornerRadius), cornerStyle_(style) {}

  Kind kind_;
  double cornerRadius_;
  CornerStyle cornerStyle_;
  double insetAmount_ = 0;
};

}  // namespace orvin2
