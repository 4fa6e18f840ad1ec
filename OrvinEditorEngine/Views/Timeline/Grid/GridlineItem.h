// GridlineItem: the timeline's grid, in one of two roles. The backdrop lies under the lanes: a
// faint wash and a one-point separator at the bottom of every row. The front grid lies over the
// clip cards: the vertical time grid (GridLayout). Neither scrolls: the host sizes the item like
// the body and pushes the scroll offsets in, so only the visible window is laid out. Lines are
// pooled rectangle nodes, rebuilt only for the family an input change made dirty; under the
// software renderer the lines are one image laid in tiles instead, and the wash is cut in pieces,
// so that no fill is tall enough for Qt to split it across threads. It never takes mouse events.
//
// GUI thread only.
#pragma once

#include <QQuickItem>

#include <cstdint>
#include <tuple>

#include "OrvinEditorEngine/Views/Timeline/Grid/GridLayout.h"

namespace orvin::editor {

class GridlineItem : public QQuickItem {
  Q_OBJECT
 public:
  enum class Role { backdrop, gridOverClips };

  explicit GridlineItem(QQuickItem* parent = nullptr);

  void setRole(Role role);
  void setPointsPerSecond(double pointsPerSecond);
  void setContentOffset(double x, double y);
  void setRowHeight(double rowHeight);
  void setSnapInterval(double seconds);
  void setGridMode(MultiTrackEngine::GridMode mode);
  void setTempo(const Tempo& tempo);
  // Every assignment rebuilds the lines, equal or not.
  void setGridDivision(const GridDivision& division);
  void setDark(bool dark);

  Role role() const { return role_; }
  double rowHeight() const { return rowHeight_; }
  // What the next paint draws.
  const std::vector<GridLine>& lines();
  const std::vector<double>& rowSeparators();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void markDirty(bool bands, bool lines);
  void refresh();

  Role role_ = Role::backdrop;
  TimeGridInputs inputs_;
  double contentOffsetY_ = 0;
  double rowHeight_ = 96;
  bool dark_ = false;
  bool bandsDirty_ = true;
  bool linesDirty_ = true;
  std::vector<GridLine> lines_;
  std::vector<double> rows_;
  std::uint64_t linesVersion_ = 0;
  // The lines, size and device pixel ratio the software renderer's line tiles were made for.
  std::tuple<std::uint64_t, QSizeF, double> tiled_{~std::uint64_t{0}, QSizeF(), 0.0};
};

}  // namespace orvin::editor
