/*
 * Follows the pointer by filtering the events of the window that holds the target, testing each
 * move's scene position against the target. setTarget() moves the signal connections to the new
 * item and hands its window to watch(), which runs again whenever the item changes windows. The
 * results go through setHovered(), which signals only when the value really changes.
 */
#include "Orvin2PanelUI/Controls/HoverProbe.h"

#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QQuickWindow>

namespace orvin2 {

HoverProbe::HoverProbe(QObject* parent) : QObject(parent) {}

HoverProbe::~HoverProbe() {
  if (window_) window_->removeEventFilter(this);
}

void HoverProbe::setTarget(QQuickItem* target) {
  if (target_ == target) return;
  if (target_) disconnect(target_, nullptr, this, nullptr);
  target_ = target;
  if (target_) {
    connect(target_, &QQuickItem::windowChanged, this, [this](QQuickWindow* window) { watch(window); });
    connect(target_, &QQuickItem::visibleChanged, this, [this] {
      if (!target_->isVisible()) setHovered(false);
    });
  }
  watch(target_ ? target_->window() : nullptr);
  emit targetChanged();
}

void HoverProbe::watch(QQuickWindow* window) {
  if (window_ == window) return;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) window_->installEventFilter(this);
  // The old window's pointer position says nothing about the new one.
  setHovered(false);
}

bool HoverProbe::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || !target_) return false;
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::HoverEnter: {
      const QPointF scene = static_cast<QSinglePointEvent*>(event)->scenePosition();
      setHovered(target_->isVisible() && target_->contains(target_->mapFromScene(scene)));
      break;
    }
    case QEvent::Leave:
    case QEvent::HoverLeave: setHovered(false); break;
    default: break;
  }
  // Returning false passes the event on, so the window still handles its input.
  return false;
}

void HoverProbe::setHovered(bool hovered) {
  if (hovered_ == hovered) return;
  hovered_ = hovered;
  emit hoveredChanged();
}

}  // namespace orvin2
