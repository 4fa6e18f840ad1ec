// PlayheadItem: the playback position over the timeline: a thin line under a 12-point triangular
// handle. Only the handle (its top 12 points) takes the mouse; a press on it scrubs, reporting the
// playhead's centre x in the container, which never goes left of 0. Everything else falls through
// to the ruler and lanes beneath. The host gives it a 12-point wide frame centred on the position.
//
// PlayheadClipItem is its container: it clips the playhead to the area right of the track headers
// and takes no clicks itself.
//
// GUI thread only.
#pragma once

#include <QColor>
#include <QQuickItem>

#include <functional>

namespace orvin::editor {

class PlayheadItem : public QQuickItem {
  Q_OBJECT
 public:
  static constexpr double handleHeight = 12;

  explicit PlayheadItem(QQuickItem* parent = nullptr);

  std::function<void()> onScrubBegan;
  std::function<void(double centerX)> onScrubMoved;
  std::function<void(double centerX)> onScrubEnded;

  void setColor(const QColor& color);
  double centerX() const { return x() + width() / 2; }

  // Only the handle is hit.
  bool contains(const QPointF& point) const override;

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QColor color_;
  double dragStartSceneX_ = 0;
  double dragStartFrameX_ = 0;
};

class PlayheadClipItem : public QQuickItem {
  Q_OBJECT
 public:
  explicit PlayheadClipItem(QQuickItem* parent = nullptr) : QQuickItem(parent) {
    setClip(true);
    setAcceptedMouseButtons(Qt::NoButton);
  }
};

}  // namespace orvin::editor
