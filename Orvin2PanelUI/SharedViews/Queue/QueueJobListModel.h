// QueueJobListModel: the processing screen's jobs as a list model, one row per job in queue order,
// keyed by the job's id, each row holding what the job's card shows (its roles).
//
// apply() brings the list to a fresh set of rows with removals, insertions, moves and dataChanged
// naming only the roles that changed, never a reset, so each card keeps its own state (expanded,
// hovered) while jobs move, progress and finish.
//
// GUI thread only.
#pragma once

#include <QAbstractListModel>
#include <QVariantMap>

#include <vector>

#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

class QueueJobListModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  // One card's values, by role name (the names are roleNames()'s).
  struct Row {
    platform::Uuid id;
    QVariantMap values;
  };

  explicit QueueJobListModel(QObject* parent = nullptr);

  // The role names every row carries, in role order.
  static const QList<QByteArray>& roleKeys();

  // Brings the list to `next` (ids unique) without a reset.
  void apply(std::vector<Row> next);
  const std::vector<Row>& rows() const { return rows_; }
  int count() const { return static_cast<int>(rows_.size()); }
  // The row of job `id`; -1 when there is none.
  int indexOf(const platform::Uuid& id) const;
  // A row's value by role name; invalid when out of range.
  Q_INVOKABLE QVariant value(int row, const QString& key) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 private:
  std::vector<Row> rows_;
};

}  // namespace orvin2
