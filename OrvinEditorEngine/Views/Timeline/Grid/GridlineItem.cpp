#include "OrvinEditorEngine/Views/Timeline/Grid/GridlineItem.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGRectangleNode>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <QSGTransformNode>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <tuple>

namespace orvin::editor {

namespace {

// Doubles differ when unequal or when either is not a number.
bool differs(double a, double b) { return a != b || std::isnan(a) || std::isnan(b); }

// A node whose children come and go: a transform node, left at the identity. Qt's software
// renderer places a child added later to a plain node as if the item sat at the scene's origin
// (the lines a zoom added were drawn offset by the body's position, blended over what lay there),
// and follows only a transform node's children correctly.
QSGNode* container() { return new QSGTransformNode; }

// A node holding a pool of rectangle children, grown and shrunk at its end only.
void syncPool(QQuickWindow& window, QSGNode& pool, int count) {
  while (pool.childCount() > count) {
    QSGNode* last = pool.lastChild();
    pool.removeChildNode(last);
    delete last;
  }
  while (pool.childCount() < count) pool.appendChildNode(window.createRectangleNode());
}

// Qt's raster engine hands a translucent fill of 96 spans or more to its thread pool and waits for
// it, which on the GUI thread, where the software renderer paints, costs several times the fill.
// A rectangle on whole pixels, or an image, is one span a row: tall ones are made of pieces at
// most this many device rows high, meeting on whole rows, so the pixels are those of one fill.
constexpr int kFillRows = 95;

double pieceHeight(const QQuickWindow& window) {
  const double ratio = window.effectiveDevicePixelRatio();
  return kFillRows / (std::isfinite(ratio) && ratio >= 1 ? ratio : 1.0);
}

// Rectangles of `rect` split across its height into pieces no taller than `piece`.
std::vector<QRectF> pieces(const QRectF& rect, double piece) {
  std::vector<QRectF> out;
  if (!rect.isValid()) return out;
  for (double top = rect.top(); top < rect.bottom(); top += piece) {
    out.push_back(QRectF(rect.left(), top, rect.width(), std::min(piece, rect.bottom() - top)));
  }
  return out;
}

bool rendersInSoftware(const QQuickWindow& window) {
  return window.rendererInterface() != nullptr &&
         window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

// The time grid for the software renderer: one image of every line, a piece's height tall, laid
// as tiles down the item. As a node of its own, a line between pixels is two spans a row, split
// across Qt's pool on each repaint: a zoom step at 10 pt/s (128 lines) rendered in 50-100 ms.
class LineTiles final : public QSGTransformNode {
 public:
  ~LineTiles() override {
    while (QSGNode* child = firstChild()) {
      removeChildNode(child);
      delete child;
    }
  }

  void set(QQuickWindow& window, const QRectF& bounds, const std::vector<GridLine>& lines) {
    texture_.reset();
    const double ratio = std::max(1.0, window.effectiveDevicePixelRatio());
    const double piece = pieceHeight(window);
    const auto tiles = pieces(bounds, piece);
    const QSize size(static_cast<int>(std::ceil(bounds.width() * ratio)), kFillRows);
    if (tiles.empty() || lines.empty() || size.width() < 1) {
      resize(window, 0);
      return;
    }
    // One row painted as the lines' fills paint each of theirs, then repeated.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.scale(ratio, ratio);
      for (const GridLine& line : lines) painter.fillRect(QRectF(line.x, 0, 1, 1 / ratio), toQColor(line.color));
    }
    const auto rowBytes = static_cast<std::size_t>(image.bytesPerLine());
    for (int y = 1; y < image.height(); ++y) std::memcpy(image.scanLine(y), image.constScanLine(0), rowBytes);
    texture_.reset(window.createTextureFromImage(image));
    resize(window, static_cast<int>(tiles.size()));
    int k = 0;
    for (QSGNode* node = firstChild(); node != nullptr; node = node->nextSibling(), ++k) {
      auto* tile = static_cast<QSGImageNode*>(node);
      const QRectF& at = tiles[static_cast<std::size_t>(k)];
      tile->setTexture(texture_.get());
      tile->setRect(at);
      tile->setSourceRect(QRectF(0, 0, bounds.width() * ratio, at.height() * ratio));
    }
  }

 private:
  void resize(QQuickWindow& window, int count) {
    while (childCount() > count) {
      QSGNode* last = lastChild();
      removeChildNode(last);
      delete last;
    }
    while (childCount() < count) {
      QSGImageNode* tile = window.createImageNode();
      tile->setOwnsTexture(false);
      tile->setFiltering(QSGTexture::Nearest);
      appendChildNode(tile);
    }
  }

  std::unique_ptr<QSGTexture> texture_;
};

}  // namespace

GridlineItem::GridlineItem(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, true);
  setAcceptedMouseButtons(Qt::NoButton);
  setClip(true);
}

void GridlineItem::markDirty(bool bands, bool lines) {
  bandsDirty_ = bandsDirty_ || bands;
  linesDirty_ = linesDirty_ || lines;
  update();
}

void GridlineItem::setRole(Role role) {
  if (role != role_) {
    role_ = role;
    markDirty(true, true);
  }
}
void GridlineItem::setPointsPerSecond(double pointsPerSecond) {
  if (differs(pointsPerSecond, inputs_.pointsPerSecond)) {
    inputs_.pointsPerSecond = pointsPerSecond;
    markDirty(false, true);
  }
}
void GridlineItem::setContentOffset(double x, double y) {
  if (differs(x, inputs_.contentOffsetX)) {
    inputs_.contentOffsetX = x;
    markDirty(false, true);
  }
  if (differs(y, contentOffsetY_)) {
    contentOffsetY_ = y;
    markDirty(true, false);
  }
}
void GridlineItem::setRowHeight(double rowHeight) {
  if (differs(rowHeight, rowHeight_)) {
    rowHeight_ = rowHeight;
    markDirty(true, false);
  }
}
void GridlineItem::setSnapInterval(double seconds) {
  if (differs(seconds, inputs_.snapInterval)) {
    inputs_.snapInterval = seconds;
    markDirty(false, true);
  }
}
void GridlineItem::setGridMode(MultiTrackEngine::GridMode mode) {
  if (mode != inputs_.gridMode) {
    inputs_.gridMode = mode;
    markDirty(false, true);
  }
}
void GridlineItem::setTempo(const Tempo& tempo) {
  if (differs(tempo.bpm(), inputs_.tempo.bpm()) || !(tempo.signature() == inputs_.tempo.signature())) {
    inputs_.tempo = tempo;
    markDirty(false, true);
  }
}
void GridlineItem::setGridDivision(const GridDivision& division) {
  if (division == inputs_.gridDivision) return;
  inputs_.gridDivision = division;
  markDirty(false, true);
}
void GridlineItem::setDark(bool dark) {
  if (dark != dark_) {
    dark_ = dark;
    markDirty(true, true);
  }
}

void GridlineItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) markDirty(true, true);
}

void GridlineItem::refresh() {
  if (bandsDirty_) {
    rows_ = role_ == Role::backdrop ? GridLayout::rowSeparators(rowHeight_, contentOffsetY_, height())
                                    : std::vector<double>{};
    bandsDirty_ = false;
  }
  if (linesDirty_) {
    auto lines = role_ == Role::gridOverClips ? GridLayout::timeGrid(inputs_, width(), height(), dark_)
                                              : std::vector<GridLine>{};
    if (lines != lines_) {
      lines_ = std::move(lines);
      ++linesVersion_;
    }
    linesDirty_ = false;
  }
}

const std::vector<GridLine>& GridlineItem::lines() {
  refresh();
  return lines_;
}

const std::vector<double>& GridlineItem::rowSeparators() {
  refresh();
  return rows_;
}

QSGNode* GridlineItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  refresh();
  const bool software = rendersInSoftware(*window());
  // Children: the wash in pieces, the pool of row separators, the lines (a pool of rectangles, or
  // the software renderer's tiles).
  QSGNode* root = old;
  if (root == nullptr || (dynamic_cast<LineTiles*>(root->lastChild()) != nullptr) != software) {
    delete root;
    root = container();
    root->appendChildNode(container());
    root->appendChildNode(container());
    root->appendChildNode(software ? new LineTiles : container());
  }
  QSGNode* washPool = root->firstChild();
  QSGNode* rowPool = washPool->nextSibling();
  QSGNode* linePool = rowPool->nextSibling();
  const bool showsWash = role_ == Role::backdrop && rowHeight_ > 0 && height() >= 1;
  const auto washPieces = showsWash ? pieces(boundingRect(), pieceHeight(*window())) : std::vector<QRectF>{};
  syncPool(*window(), *washPool, static_cast<int>(washPieces.size()));
  const QColor washColor = toQColor(EditorInk::laneBand(dark_));
  int k = 0;
  for (QSGNode* node = washPool->firstChild(); node != nullptr; node = node->nextSibling(), ++k) {
    auto* rect = static_cast<QSGRectangleNode*>(node);
    rect->setRect(washPieces[static_cast<std::size_t>(k)]);
    rect->setColor(washColor);
  }
  syncPool(*window(), *rowPool, static_cast<int>(rows_.size()));
  const QColor separator = toQColor(EditorInk::hairline(dark_));
  k = 0;
  for (QSGNode* node = rowPool->firstChild(); node != nullptr; node = node->nextSibling(), ++k) {
    auto* rect = static_cast<QSGRectangleNode*>(node);
    rect->setRect(QRectF(0, rows_[static_cast<std::size_t>(k)], width(), 1));
    rect->setColor(separator);
  }
  if (software) {
    const std::tuple tiled{linesVersion_, size(), window()->effectiveDevicePixelRatio()};
    if (tiled != tiled_) {
      static_cast<LineTiles*>(linePool)->set(*window(), boundingRect(), lines_);
      tiled_ = tiled;
    }
    return root;
  }
  syncPool(*window(), *linePool, static_cast<int>(lines_.size()));
  k = 0;
  for (QSGNode* node = linePool->firstChild(); node != nullptr; node = node->nextSibling(), ++k) {
    const GridLine& line = lines_[static_cast<std::size_t>(k)];
    auto* rect = static_cast<QSGRectangleNode*>(node);
    rect->setRect(QRectF(line.x, 0, 1, height()));
    rect->setColor(toQColor(line.color));
  }
  return root;
}

}  // namespace orvin::editor
