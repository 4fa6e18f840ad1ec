// Point and Size: the geometry the accessibility layer reads and the input layer clicks at.
//
// Global points, origin at the top left of the main display, y downwards, as the automation reads
// AXPosition and AXSize. Plain values; safe to copy on any thread.
#pragma once

namespace platform::ax {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

}  // namespace platform::ax
