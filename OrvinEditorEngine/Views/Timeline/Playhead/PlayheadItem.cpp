/*
 * Draws the playhead as a triangular handle above a thin line and turns a drag of the handle into
 * scrub callbacks. Press stores the starting positions, move shifts the item and reports its
 * centre, and release reports the final centre.
 */
#include "OrvinEditorEngine/Views/Timeline/Playhead/PlayheadItem.h"

#include <QMouseEvent>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGRectangleNode>

#include <algorithm>

#include "OrvinEditorEngine/Views/EditorInk.h"

namespace orvin::editor {

PlayheadItem::PlayheadItem(QQuickItem* parent) : QQuickItem(parent), color_(toQColor(EditorInk::playhead())) {
  setFlag(ItemHasContents, true);
  setAcceptedMouseButtons(Qt::LeftButton);
}

void PlayheadItem::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

// Limits hits to the handle's strip, so presses along the line reach the items beneath.
bool PlayheadItem::contains(const QPointF& point) const {
  return point.y() >= 0 && point.y() <= handleHeight && point.x() >= 0 && point.x() <= width();
}

QSGNode* PlayheadItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QSGNode* root = old;
  QSGRectangleNode* line = nullptr;
  QSGGeometryNode* handle = nullptr;
  if (root == nullptr) {
    root = new QSGNode;
    line = window()->createRectangleNode();
    root->appendChildNode(line);
    handle = new QSGGeometryNode;
    auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 3);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    handle->setGeometry(geometry);
    handle->setFlag(QSGNode::OwnsGeometry);
    handle->setMaterial(new QSGFlatColorMaterial);
    handle->setFlag(QSGNode::OwnsMaterial);
    root->appendChildNode(handle);
  } else {
    // The casts rely on the order of appending above: line first, handle second.
    line = static_cast<QSGRectangleNode*>(root->firstChild());
    handle = static_cast<QSGGeometryNode*>(line->nextSibling());
  }
  const double cx = width() / 2;
  QColor lineColor = color_;
  lineColor.setAlphaF(static_cast<float>(EditorInk::playheadLineAlpha * color_.alphaF()));
  // The height is held at 0 when the item is shorter than its handle.
  line->setRect(QRectF(cx - 0.5, handleHeight, 1, std::max(height() - handleHeight, 0.0)));
  line->setColor(lineColor);
  QSGGeometry::Point2D* points = handle->geometry()->vertexDataAsPoint2D();
  points[0].set(static_cast<float>(cx - 6), 0);
  points[1].set(static_cast<float>(cx + 6), 0);
  points[2].set(static_cast<float>(cx), static_cast<float>(handleHeight));
  // The vertices were edited in place, so the renderer has to be told; the same goes for the
  // material below.
  handle->markDirty(QSGNode::DirtyGeometry);
  static_cast<QSGFlatColorMaterial*>(handle->material())->setColor(color_);
  handle->markDirty(QSGNode::DirtyMaterial);
  return root;
}

void PlayheadItem::mousePressEvent(QMouseEvent* event) {
  // Scene coordinates are used because the item moves with the pointer, which would shift local
  // ones during the drag.
  dragStartSceneX_ = event->scenePosition().x();
  dragStartFrameX_ = x();
  event->accept();
  if (onScrubBegan) onScrubBegan();
}

void PlayheadItem::mouseMoveEvent(QMouseEvent* event) {
  const double dx = event->scenePosition().x() - dragStartSceneX_;
  // The left limit lets the middle reach 0 but not pass it: a width of 12 stops x at -6. No right
  // limit is applied here.
  setX(std::max(dragStartFrameX_ + dx, -width() / 2));
  if (onScrubMoved) onScrubMoved(centerX());
}

void PlayheadItem::mouseReleaseEvent(QMouseEvent*) {
  if (onScrubEnded) onScrubEnded(centerX());
}

}  // namespace orvin::editor
