/*
 * Paints a shape's blurred silhouette in two stages: a cached Alpha8 coverage image, then a tint
 * in the shadow's colour. Setters that alter the silhouette go through reshape(), which drops the
 * cache, while a colour change goes through relook() and keeps it. paint() refills the cache when
 * needed, so several property changes before a repaint cost one blur.
 */
#include "Orvin2PanelUI/Controls/SurfaceShadowItem.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QQmlFile>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Orvin2PanelUI/ViewHelperKit/SurfaceShape.h"

namespace orvin2 {
namespace {

// One pass of a box blur of `size` samples (odd) over each row of `alpha` (`width` × `height`).
void boxRows(std::vector<float>& alpha, int width, int height, int size) {
  const int half = size / 2;
  std::vector<float> row(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    float* line = alpha.data() + static_cast<size_t>(y) * width;
    // The row is copied because line is overwritten from the left while the samples behind x are
    // still needed for subtraction.
    std::copy(line, line + width, row.begin());
    float sum = 0;
    // Samples beyond either end count as 0, so coverage fades out at the image's edge.
    for (int x = -half; x <= half; ++x) sum += (x >= 0 && x < width) ? row[static_cast<size_t>(x)] : 0.f;
    for (int x = 0; x < width; ++x) {
      // The sum slides by one sample per step, so the cost does not grow with size. With size 3,
      // the row 0 0 1 0 0 becomes 0 1/3 1/3 1/3 0.
      line[x] = sum / static_cast<float>(size);
      const int out = x - half;
      const int in = x + half + 1;
      if (out >= 0) sum -= row[static_cast<size_t>(out)];
      if (in < width) sum += row[static_cast<size_t>(in)];
    }
  }
}

// Swaps rows and columns so that boxRows() can also blur vertically. The result is height wide and
// width tall, so the call that turns it back takes the two sizes swapped.
void transpose(std::vector<float>& alpha, int width, int height) {
  std::vector<float> turned(alpha.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) turned[static_cast<size_t>(x) * height + y] = alpha[static_cast<size_t>(y) * width + x];
  }
  alpha.swap(turned);
}

// The box sizes of three passes whose sum approaches a Gaussian of `sigma` (all odd).
std::array<int, 3> boxSizes(double sigma) {
  constexpr int passes = 3;
  // A box of width w has variance (w * w - 1) / 12, and the variances of successive passes add up;
  // solving for w gives the ideal width, which is rarely an odd integer.
  const double ideal = std::sqrt(12.0 * sigma * sigma / passes + 1);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  // m is how many passes take the smaller box. For sigma 2, ideal is about 4.12, lower 3 and upper
  // 5; m rounds from 1.5 to 2, giving the sizes 3, 3 and 5.
  const double m = std::round((12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) /
                              (-4 * lower - 4));
  std::array<int, 3> sizes{};
  for (int i = 0; i < passes; ++i) sizes[static_cast<size_t>(i)] = std::max(1, i < m ? lower : upper);
  return sizes;
}

}  // namespace

SurfaceShadowItem::SurfaceShadowItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

qreal SurfaceShadowItem::reach() const {
  // Each box extends about one sigma to either side, so three passes spread about 3 sigma, or 1.5
  // times the radius. Radius 10 with offsets 0 and 4 gives 19.
  return std::ceil(1.5 * std::max<qreal>(0, shadow_.radius) + std::max(std::abs(shadow_.x), std::abs(shadow_.y)));
}

void SurfaceShadowItem::paint(QPainter* painter) {
  if (!shadow_.color.isValid() || shadow_.color.alpha() == 0) return;
  const qreal ratio = painter->device()->devicePixelRatioF();
  const QSize size(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
  if (size.isEmpty()) return;
  // A null coverage_ never matches the non-empty size, which is how reshape() forces a rebuild; a
  // move to a screen of another ratio does so too.
  if (coverage_.size() != size || coverageRatio_ != ratio) {
    coverageRatio_ = ratio;
    const qreal r = reach();
    // The margin already includes the offset, so the moved shape keeps room for its blur. With
    // radius 10 and a y offset of 4, 15 points remain below it and 23 above.
    const QRectF surface = QRectF(0, 0, width(), height()).adjusted(r, r, -r, -r).translated(shadow_.x, shadow_.y);
    QImage shape(size, QImage::Format_Alpha8);
    shape.fill(0);
    if (!surface.isEmpty() && !symbol_.isEmpty()) {
      // The symbol drawn as an icon draws it: fitted, centred, keeping its proportions.
      QSvgRenderer renderer(symbolSvg_);
      renderer.setAspectRatioMode(Qt::KeepAspectRatio);
      QPainter fill(&shape);
      fill.setRenderHint(QPainter::Antialiasing, true);
      fill.scale(ratio, ratio);
      // A symbol that could not be read or parsed casts no shadow; kind_ is not used in its place.
      if (renderer.isValid()) renderer.render(&fill, surface);
    } else if (!surface.isEmpty()) {
      QPainter fill(&shape);
      fill.setRenderHint(QPainter::Antialiasing, true);
      fill.scale(ratio, ratio);
      SurfaceShape outline = SurfaceShape::rect();
      switch (kind_) {
        case Kind::RoundedRect: outline = SurfaceShape::roundedRect(cornerRadius_, CornerStyle::continuous); break;
        case Kind::Capsule: outline = SurfaceShape::capsule(); break;
        case Kind::Circle: outline = SurfaceShape::circle(); break;
      }
      QPainterPath path = outline.path(surface);
      // Cutting the inset outline out of the full one leaves just the border band.
      if (lineWidth_ > 0) path = path.subtracted(outline.inset(lineWidth_).path(surface));
      fill.fillPath(path, Qt::black);
    }
    const int w = size.width();
    const int h = size.height();
    // Floats carry the coverage through all six passes, so rounding to 8 bits happens once, at the
    // end.
    std::vector<float> alpha(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      const uchar* line = shape.constScanLine(y);
      for (int x = 0; x < w; ++x) alpha[static_cast<size_t>(y) * w + x] = line[x] / 255.f;
    }
    // The blur runs on device pixels, hence the ratio: radius 10 at ratio 2 gives a sigma of 10
    // pixels. A negative radius counts as 0 and leaves the edge crisp.
    const double sigma = std::max<qreal>(0, shadow_.radius) / 2 * ratio;
    if (sigma > 0.1) {
      const std::array<int, 3> boxes = boxSizes(sigma);
      for (int box : boxes) boxRows(alpha, w, h, box);
      transpose(alpha, w, h);
      for (int box : boxes) boxRows(alpha, h, w, box);
      transpose(alpha, h, w);
    }
    coverage_ = QImage(size, QImage::Format_Alpha8);
    for (int y = 0; y < h; ++y) {
      uchar* line = coverage_.scanLine(y);
      for (int x = 0; x < w; ++x) {
        // The running sums can drift slightly past 0 or 1, and without the clamp such a value
        // would wrap round in the uchar.
        line[x] = static_cast<uchar>(std::clamp(std::lround(alpha[static_cast<size_t>(y) * w + x] * 255.f), 0L, 255L));
      }
    }
  }
  // The coverage as the colour's alpha: the colour filled through the coverage as a mask.
  QImage tinted(size, QImage::Format_ARGB32_Premultiplied);
  tinted.fill(shadow_.color);
  {
    QPainter mask(&tinted);
    // DestinationIn scales the fill by the coverage's alpha, so a colour at half opacity under
    // half coverage ends at a quarter. The scope ends this painter before tinted is drawn.
    mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    mask.drawImage(0, 0, coverage_);
  }
  painter->drawImage(QRectF(0, 0, width(), height()), tinted);
}

void SurfaceShadowItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  // A move alone keeps the coverage, since it depends on the size and not the position.
  if (newGeometry.size() != oldGeometry.size()) reshape();
}

void SurfaceShadowItem::relook() {
  emit changed();
  update();
}

void SurfaceShadowItem::reshape() {
  coverage_ = QImage();
  relook();
}

void SurfaceShadowItem::setKind(Kind kind) {
  if (kind_ == kind) return;
  kind_ = kind;
  reshape();
}

void SurfaceShadowItem::setCornerRadius(qreal radius) {
  if (cornerRadius_ == radius) return;
  cornerRadius_ = radius;
  reshape();
}

void SurfaceShadowItem::setLineWidth(qreal width) {
  if (lineWidth_ == width) return;
  lineWidth_ = width;
  reshape();
}

void SurfaceShadowItem::setSymbol(const QUrl& symbol) {
  if (symbol_ == symbol) return;
  symbol_ = symbol;
  // Cleared first, so an unreadable new symbol does not keep the previous drawing.
  symbolSvg_.clear();
  if (symbol_.isValid() && !symbol_.isEmpty()) {
    QFile file(QQmlFile::urlToLocalFileOrQrc(symbol_));
    if (file.open(QIODevice::ReadOnly)) symbolSvg_ = file.readAll();
  }
  reshape();
}

void SurfaceShadowItem::setColor(const QColor& color) {
  if (shadow_.color == color) return;
  shadow_.color = color;
  relook();
}

void SurfaceShadowItem::setRadius(qreal radius) {
  if (shadow_.radius == radius) return;
  shadow_.radius = radius;
  reshape();
}

void SurfaceShadowItem::setOffsetX(qreal x) {
  if (shadow_.x == x) return;
  shadow_.x = x;
  // The offset is baked into the coverage, so it needs a rebuild just as the radius does.
  reshape();
}

void SurfaceShadowItem::setOffsetY(qreal y) {
  if (shadow_.y == y) return;
  shadow_.y = y;
  reshape();
}

}  // namespace orvin2
