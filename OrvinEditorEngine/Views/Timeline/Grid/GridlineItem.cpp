#include "OrvinEditorEngine/Views/Timeline/Grid/GridlineItem.h"

#include <QQuickWindow>
#include <QSGNode>
#include <QSGRectangleNode>

#include <cmath>

namespace orvin::editor {

namespace {

// Doubles differ when unequal or when either is not a number.
bool differs(double a, double b) { return a != b || std::isnan(a) || std::isnan(b); }

// A node holding a pool of rectangle children, grown and shrunk at its end only.
void syncPool(QQuickWindow& window, QSGNode& pool, int count) {
  while (pool.childCount() > count) {
    QSGNode* last = pool.lastChild();
    pool.removeChildNode(last);
    delete last;
  }
  while (pool.childCount() < count) pool.appendChildNode(window.createRectangleNode());
}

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
    lines_ = role_ == Role::gridOverClips ? GridLayout::timeGrid(inputs_, width(), height(), dark_)
                                          : std::vector<GridLine>{};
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
  // Children: the wash, the pool of row separators, the pool of lines.
  QSGNode* root = old;
  if (root == nullptr) {
    root = new QSGNode;
    root->appendChildNode(window()->createRectangleNode());
    root->appendChildNode(new QSGNode);
    root->appendChildNode(new QSGNode);
  }
  auto* wash = static_cast<QSGRectangleNode*>(root->firstChild());
  QSGNode* rowPool = wash->nextSibling();
  QSGNode* linePool = rowPool->nextSibling();
  const bool showsWash = role_ == Role::backdrop && rowHeight_ > 0 && height() >= 1;
  wash->setRect(showsWash ? boundingRect() : QRectF());
  wash->setColor(toQColor(EditorInk::laneBand(dark_)));
  syncPool(*window(), *rowPool, static_cast<int>(rows_.size()));
  const QColor separator = toQColor(EditorInk::hairline(dark_));
  int k = 0;
  for (QSGNode* node = rowPool->firstChild(); node != nullptr; node = node->nextSibling(), ++k) {
    auto* rect = static_cast<QSGRectangleNode*>(node);
    rect->setRect(QRectF(0, rows_[static_cast<std::size_t>(k)], width(), 1));
    rect->setColor(separator);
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
