/*
 * Draws the file-layout glyph as a vector path and turns it into images. path() scales fixed
 * fractions to the rect, paint() strokes that path, and templateImage() runs paint() on a clear
 * image at double resolution. tinted() then recolours such an image without drawing the shape
 * again.
 */
#include "Orvin2PanelUI/Screens/Export/PrintsTable/TrackLayoutGlyph.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <algorithm>
#include <cmath>

namespace orvin2 {

// The floor takes over below a height of 8.4; at 9 points the stroke is about 1.29 wide.
double TrackLayoutGlyph::strokeWidth(double height) { return std::max(height / 7.0, 1.2); }

QPainterPath TrackLayoutGlyph::path(bool individual, const QRectF& rect) {
  const double w = rect.width();
  const double h = rect.height();
  const auto at = [&](double x, double y) { return QPointF(rect.left() + x * w, rect.top() + y * h); };
  QPainterPath path;
  if (individual) {
    path.moveTo(at(0, 0.12));
    path.lineTo(at(0.62, 0.12));
    path.moveTo(at(0.38, 0.5));
    path.lineTo(at(1, 0.5));
    path.moveTo(at(0, 0.88));
    path.lineTo(at(0.62, 0.88));
  } else {
    // Both bent strokes end at (0.72, 0.5), a point on the middle line, so they read as merging
    // into it.
    path.moveTo(at(0, 0.12));
    path.lineTo(at(0.48, 0.12));
    path.lineTo(at(0.72, 0.5));
    path.moveTo(at(0, 0.88));
    path.lineTo(at(0.48, 0.88));
    path.lineTo(at(0.72, 0.5));
    path.moveTo(at(0, 0.5));
    path.lineTo(at(1, 0.5));
  }
  return path;
}

void TrackLayoutGlyph::paint(QPainter& painter, const QRectF& rect, bool individual) {
  // Built from the colour alone, so the caller's pen width and dash style do not carry over.
  QPen pen(painter.pen().color());
  pen.setWidthF(strokeWidth(rect.height()));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setMiterLimit(10);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path(individual, rect));
  painter.restore();
}

QImage TrackLayoutGlyph::templateImage(bool individual, double height) {
  // Rounded up so that no fraction is cut off: a height of 9 gives 11.25 × 2 = 22.5, hence 23
  // pixels by 18.
  const int pixelWidth = static_cast<int>(std::ceil(width(height) * kImageScale));
  const int pixelHeight = static_cast<int>(std::ceil(height * kImageScale));
  QImage image(std::max(pixelWidth, 1), std::max(pixelHeight, 1), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(kImageScale);
  // A new QImage holds undefined pixels, so it must be cleared before painting.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setPen(QColor(Qt::black));
  paint(painter, QRectF(0, 0, width(height), height), individual);
  return image;
}

QImage TrackLayoutGlyph::tinted(const QImage& image, const QColor& color) {
  QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&result);
  // SourceIn multiplies the colour by the alpha already there, so clear pixels stay clear and soft
  // edges stay soft.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(QRectF(QPointF(0, 0), result.deviceIndependentSize()), color);
  return result;
}

}  // namespace orvin2
