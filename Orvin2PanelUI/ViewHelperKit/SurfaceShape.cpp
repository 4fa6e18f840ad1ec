#include "Orvin2PanelUI/ViewHelperKit/SurfaceShape.h"

#include <QPainterPath>
#include <QRectF>

#include <algorithm>

namespace orvin2 {
namespace {

// How much further along each edge a continuous corner starts than a circular one of the same
// radius: the longer run lets the curvature ease into the straight edge.
constexpr double kContinuousCornerReach = 1.28;
// Control-point distance of the cubic that best approximates a quarter circle, per unit radius.
constexpr double kQuarterCircleHandle = 0.5523;

// A rounded rectangle whose corners run `reach` along each edge (capped at half the shorter side)
// with cubic corners that meet a circle of `radius` when the reach equals the radius.
void addContinuousRoundedRect(QPainterPath& path, const QRectF& r, double radius) {
  const double reach =
      std::min(radius * kContinuousCornerReach, std::min(r.width(), r.height()) / 2);
  // Distance from the corner point to each control point.
  const double handle = std::max(0.0, reach - kQuarterCircleHandle * std::min(radius, reach));
  const double left = r.left(), right = r.right(), top = r.top(), bottom = r.bottom();
  path.moveTo(left + reach, top);
  path.lineTo(right - reach, top);
  path.cubicTo(right - handle, top, right, top + handle, right, top + reach);
  path.lineTo(right, bottom - reach);
  path.cubicTo(right, bottom - handle, right - handle, bottom, right - reach, bottom);
  path.lineTo(left + reach, bottom);
  path.cubicTo(left + handle, bottom, left, bottom - handle, left, bottom - reach);
  path.lineTo(left, top + reach);
  path.cubicTo(left, top + handle, left + handle, top, left + reach, top);
  path.closeSubpath();
}

void addRoundedRect(QPainterPath& path, const QRectF& r, double radius, CornerStyle style) {
  if (radius <= 0) {
    path.addRect(r);
  } else if (style == CornerStyle::continuous) {
    addContinuousRoundedRect(path, r, radius);
  } else {
    path.addRoundedRect(r, radius, radius);
  }
}

}  // namespace

SurfaceShape SurfaceShape::inset(double amount) const {
  SurfaceShape moved = *this;
  moved.insetAmount_ += amount;
  return moved;
}

double SurfaceShape::cornerRadius(const QRectF& rect) const {
  const QRectF inner = rect.adjusted(insetAmount_, insetAmount_, -insetAmount_, -insetAmount_);
  switch (kind_) {
    case Kind::roundedRect:
      return std::max(0.0, cornerRadius_ - insetAmount_);
    case Kind::capsule:
      // Half the shorter side of the outer rectangle, shrunk by the inset like any radius: half
      // the shorter side of the inset rectangle.
      return std::max(0.0, std::min(inner.width(), inner.height()) / 2);
    case Kind::rect:
    case Kind::circle:
    case Kind::ellipse:
      return 0;
  }
  return 0;
}

QPainterPath SurfaceShape::path(const QRectF& rect) const {
  QPainterPath path;
  const QRectF inner = rect.adjusted(insetAmount_, insetAmount_, -insetAmount_, -insetAmount_);
  if (!inner.isValid() || inner.isEmpty()) return path;
  switch (kind_) {
    case Kind::rect:
      path.addRect(inner);
      break;
    case Kind::roundedRect:
    case Kind::capsule:
      addRoundedRect(path, inner, cornerRadius(rect), cornerStyle_);
      break;
    case Kind::circle: {
      const double diameter = std::min(inner.width(), inner.height());
      path.addEllipse(QRectF(inner.center().x() - diameter / 2, inner.center().y() - diameter / 2,
                             diameter, diameter));
      break;
    }
    case Kind::ellipse:
      path.addEllipse(inner);
      break;
  }
  return path;
}

}  // namespace orvin2
