// SurfaceShadow: the drop shadow a surface may put under its filled background (never under the
// content it decorates). A plain value; any thread.
#pragma once

#include <QColor>

namespace orvin2 {

struct SurfaceShadow {
  QColor color;
  double radius = 0;  // blur radius
  double x = 0;       // offset to the right
  double y = 0;       // offset downwards

  static SurfaceShadow drop(const QColor& color, double radius, double x, double y) {
    return {color, radius, x, y};
  }

  friend bool operator==(const SurfaceShadow&, const SurfaceShadow&) = default;
};

}  // namespace orvin2
