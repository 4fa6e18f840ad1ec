// Frame: where an element of the stand-in's user interface lies on screen, in global points (origin
// at the top left of the main display, y downwards), as AXPosition and AXSize report it and as
// clicks are hit-tested against it.
//
// A plain value.
#pragma once

#include "Platform/Accessibility/Geometry.h"

namespace standin::ui {

struct Frame {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  // Whether `point` lies inside: x ≤ px < x + width and y ≤ py < y + height, so a frame's top and
  // left edges belong to it and its right and bottom edges do not.
  bool contains(platform::ax::Point point) const {
    return x <= point.x && point.x < x + width && y <= point.y && point.y < y + height;
  }
  platform::ax::Point position() const { return {x, y}; }
  platform::ax::Size size() const { return {width, height}; }
  platform::ax::Point centre() const { return {x + width / 2, y + height / 2}; }
  // This frame's size at (x + dx, y + dy): a child's frame given relative to its parent.
  Frame offset(double dx, double dy, double w, double h) const { return {x + dx, y + dy, w, h}; }

  friend bool operator==(const Frame&, const Frame&) = default;
};

}  // namespace standin::ui
