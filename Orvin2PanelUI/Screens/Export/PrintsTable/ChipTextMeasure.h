// ChipTextMeasure: the width of a chip title as the compact print line draws it: one line of the
// panel's font (DejaVu Sans) at the subheadline size, so a title fits or not the same on every
// machine. It is the measure PrintCompactLine::chipTitle takes.
//
// GUI thread, with a QGuiApplication (fonts need one).
#pragma once

#include <string>

namespace orvin2 {

class ChipTextMeasure final {
 public:
  // The subheadline text style's size in pixels.
  static constexpr int kSubheadlinePixelSize = 11;

  ChipTextMeasure() = delete;

  // The advance of `title` (UTF-8) in points, unrounded.
  static double width(const std::string& title);
};

}  // namespace orvin2
