// QueueJobListModel: the processing screen's jobs as a list model, one row per job in queue order,
// keyed by the job's id, each row holding what the job's card shows (its roles).
//
// apply() brings the list to a fresh set of rows with removals, insertions, moves and dataChanged
// naming only the roles that changed, never a reset, so each card keeps its own state (expanded,
// hovered) while jobs move, progress and finish.
//
// GUI thread only.
#pragma once

#include <vector>

#include "Orvin2PanelUI/ViewHelperKit/KeyedValueRowsModel.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

// One card's values, by role name (the names are QueueJobListModel::roleKeys()).
using QueueJobRow = KeyedValueRow<platform::Uuid>;

class QueueJobListModel : public KeyedValueRowsModel<platform::Uuid> {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  using Row = QueueJobRow;

  explicit QueueJobListModel(QObject* parent = nullptr);

  // The role names every row carries, in role order.
  static const QList<QByteArray>& roleKeys();

  // Brings the list to `next` (ids unique) without a reset.
  void apply(std::vector<Row> next);
  // A row's value by role name; invalid when out of range.
  Q_INVOKABLE QVariant value(int row, const QString& key) const { return valueAt(row, key); }

 signals:
  void countChanged();
};

}  // namespace orvin2
