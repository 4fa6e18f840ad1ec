/*
 * Turns a left-button press and move into one checked drag. The press position carries the state
 * between mouse events; crossing the threshold clears it, checks the clip and hands a fresh data
 * object to the starter, by default a QDrag.
 */
#include "VardaAAXPanelKit/AAXPanelDrag/PanelDragItem.h"

#include <QDrag>
#include <QMouseEvent>
#include <QPixmap>

#include <cmath>

#include "VardaAAXPanelKit/AAXPanel/PanelDragValidationError.h"

namespace varda::panelkit {

PanelDragItem::PanelDragItem(QQuickItem* parent) : QQuickItem(parent), starter_(&PanelDragItem::startQDrag) {
  setAcceptedMouseButtons(Qt::LeftButton);
}

PanelDragItem::~PanelDragItem() {
  if (drag_ != nullptr) delete drag_.data();
}

// An empty starter restores the default, so starter_ is never empty and beginDrag() can call it
// unchecked.
void PanelDragItem::setDragStarter(DragStarter starter) {
  starter_ = starter ? std::move(starter) : DragStarter(&PanelDragItem::startQDrag);
}

Qt::DropAction PanelDragItem::startQDrag(PanelDragItem& item, std::unique_ptr<PanelDragMimeData> data, const QImage& image) {
  if (item.drag_ != nullptr) delete item.drag_.data();
  auto* drag = new QDrag(&item);
  item.drag_ = drag;
  drag->setMimeData(data.release());
  if (!image.isNull()) drag->setPixmap(QPixmap::fromImage(image));
  return drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void PanelDragItem::mousePressEvent(QMouseEvent* event) {
  pressOrigin_ = event->position();
  event->accept();
}

void PanelDragItem::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!pressOrigin_) return;
  const QPointF offset = event->position() - *pressOrigin_;
  // From a press at (10, 10), a move to (12, 12) is about 2.83 away and waits; (12, 13) is about
  // 3.61 away and starts.
  if (std::hypot(offset.x(), offset.y()) < kDragThreshold) return;
  // Cleared first because the default starter's exec() lasts until the drag ends, and a move
  // delivered meanwhile must not begin another.
  pressOrigin_.reset();
  beginDrag();
}

void PanelDragItem::mouseReleaseEvent(QMouseEvent* event) {
  pressOrigin_.reset();
  event->accept();
}

// When the mouse grab is lost no release follows to clear the press.
void PanelDragItem::mouseUngrabEvent() { pressOrigin_.reset(); }

void PanelDragItem::beginDrag() {
  if (!clip_ || !makePayload_) return;
  std::optional<PanelDragClip> checked;
  try {
    checked = clip_->validatedForDrag();
  } catch (const PanelDragValidationError& error) {
    if (log_) log_(std::string(kRefusalPrefix) + clip_->name() + ": " + error.what());
    return;
  }
  starter_(*this, std::make_unique<PanelDragMimeData>(std::move(*checked), makePayload_), dragImage_);
}

}  // namespace varda::panelkit
