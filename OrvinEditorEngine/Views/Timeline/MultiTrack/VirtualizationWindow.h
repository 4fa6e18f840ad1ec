// RowVirtualizationWindow and ColumnVirtualizationWindow: the windows around the visible part of
// the timeline body inside which rows and clip cards are materialized; outside them a row is a
// fixed-height placeholder that takes no clicks and a card is not built. The layout host computes
// and publishes them; the lanes' and gutter's list models read them to flip their materialized
// roles.
//
// Both are empty until the host's first publish, so nothing is materialized before it; afterwards
// they always hold a range. Every set notifies, also an unchanged value: the host publishes only
// real changes. GUI thread only.
#pragma once

#include <QObject>

#include <cstdint>
#include <optional>

namespace orvin::editor {

// A closed range of row indices, both ends included.
struct RowRange {
  std::int64_t lower = 0;
  std::int64_t upper = 0;
  bool contains(std::int64_t row) const { return lower <= row && row <= upper; }
  friend bool operator==(const RowRange&, const RowRange&) = default;
};

// A closed range of document x positions in points, both ends included.
struct PointRange {
  double lower = 0;
  double upper = 0;
  // Touching counts as overlapping.
  bool overlaps(double minX, double maxX) const { return upper >= minX && maxX >= lower; }
  friend bool operator==(const PointRange&, const PointRange&) = default;
};

class RowVirtualizationWindow final : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  const std::optional<RowRange>& visibleRows() const { return visibleRows_; }
  void setVisibleRows(std::optional<RowRange> rows);
  bool materializes(std::int64_t row) const { return visibleRows_ && visibleRows_->contains(row); }

 signals:
  void visibleRowsChanged();

 private:
  std::optional<RowRange> visibleRows_;
};

class ColumnVirtualizationWindow final : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  const std::optional<PointRange>& visiblePoints() const { return visiblePoints_; }
  void setVisiblePoints(std::optional<PointRange> points);
  bool materializes(double minX, double maxX) const { return visiblePoints_ && visiblePoints_->overlaps(minX, maxX); }

 signals:
  void visiblePointsChanged();

 private:
  std::optional<PointRange> visiblePoints_;
};

}  // namespace orvin::editor
