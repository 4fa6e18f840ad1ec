// FocalPaneItem: the timeline's body pane. A touchpad pinch over it zooms: time about the pinch
// point, or the row height when Control (the Meta key) is held as the pinch begins; the axis is
// kept for the whole pinch (PinchAxisLatch). The host sets the two callbacks; a pinch without its
// callback is ignored. The pane clips its children.
//
// GUI thread only.
#pragma once

#include <QPointF>
#include <QQuickItem>

#include <functional>

#include "OrvinEditorEngine/Views/Timeline/Interaction/PinchAxisLatch.h"

namespace orvin::editor {

class FocalPaneItem : public QQuickItem {
  Q_OBJECT
 public:
  explicit FocalPaneItem(QQuickItem* parent = nullptr);

  // Called with the pinch's incremental scale change (0: none) and its point in scene coordinates.
  std::function<void(double magnification, QPointF scenePosition)> onMagnify;
  std::function<void(double magnification, QPointF scenePosition)> onVerticalMagnify;
  // Every wheel or touchpad scroll over the body (and those the ruler and gutter hand on).
  std::function<void(QWheelEvent& event)> onWheel;

 protected:
  bool event(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  PinchAxisLatch pinchAxis_;
  bool inPinch_ = false;
};

}  // namespace orvin::editor
