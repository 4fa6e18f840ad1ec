// TimeRulerItem: the ruler above the lanes: seconds or bars-and-beats ticks with labels, the
// markers as yellow flags with their names, and the selection with its two edges; presses go to
// TimeRulerController (seek, range, edge drag, marker rename), whose actions the host wires to the
// engine.
//
// The item is as wide as the ruler pane, not as the timeline: `contentX` is the timeline x at its
// left edge, so a ten-hour timeline at any zoom paints only what is visible. Setters repaint only
// on a change. Assistive technology reads it through TimeRulerAccessible (its label and
// `accessibleValue`). GUI thread only.
#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/Timeline/Ruler/TimeRulerController.h"

namespace orvin::editor {

class TimeRulerItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY rulerChanged)

 public:
  static constexpr double secondsSpacing = 80;
  static constexpr double musicalSpacing = 56;
  static constexpr double markerSlack = 60;

  explicit TimeRulerItem(QQuickItem* parent = nullptr);

  TimeRulerController& controller() { return controller_; }

  void setContentX(double x);
  void setPointsPerSecond(double pointsPerSecond);
  void setTotalDuration(double seconds);
  void setSelection(std::optional<TimeRange> selection);
  void setMarkers(std::vector<Marker> markers);
  void setGridMode(MultiTrackEngine::GridMode mode);
  void setTempo(const Tempo& tempo);
  void setDark(bool dark);

  double contentX() const { return contentX_; }
  QString accessibleValue() const;

  void paint(QPainter* painter) override;

 signals:
  void rulerChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hoverMoveEvent(QHoverEvent* event) override;

 private:
  void changed();
  void paintSecondsTicks(QPainter& painter);
  void paintMusicalTicks(QPainter& painter);
  void paintMarkers(QPainter& painter);

  TimeRulerController controller_;
  double contentX_ = 0;
  double totalDuration_ = 0;
  MultiTrackEngine::GridMode gridMode_ = MultiTrackEngine::GridMode::seconds;
  Tempo tempo_{120, TimeSignature(4, 4)};
  bool dark_ = false;
};

}  // namespace orvin::editor
