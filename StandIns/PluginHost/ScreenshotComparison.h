// ScreenshotComparison: whether a screenshot matches its reference: both of one size and at most
// 0.5 % of the pixels differing by more than 24 in a colour channel (text antialiasing and icon
// edges move a little between machines). plugin-host compare and the view tests that grab a part
// of a window judge alike with it.
#pragma once

#include <QImage>

#include <cstdlib>

namespace standin {

struct ScreenshotComparison {
  bool sameSize = false;
  long differing = 0;
  long allowed = 0;

  bool matches() const { return sameSize && differing <= allowed; }
};

inline ScreenshotComparison CompareScreenshots(const QImage& image, const QImage& reference) {
  ScreenshotComparison result;
  result.sameSize = image.size() == reference.size();
  if (!result.sameSize) return result;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb a = image.pixel(x, y);
      const QRgb b = reference.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) > 24 || std::abs(qGreen(a) - qGreen(b)) > 24 || std::abs(qBlue(a) - qBlue(b)) > 24) {
        ++result.differing;
      }
    }
  }
  result.allowed = static_cast<long>(image.width()) * image.height() / 200;
  return result;
}

}  // namespace standin
