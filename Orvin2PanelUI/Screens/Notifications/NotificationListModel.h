// NotificationListModel: the notifications the bell lists, one row per notification in the
// store's order (newest first), keyed by its number, each row holding what the list's row and the
// content views show (InAppNotificationStore::presentation()). Brought to a new list in place, so
// a row keeps its delegate (and its hover) while others come and go.
//
// GUI thread only.
#pragma once

#include <QVariantMap>

#include <cstdint>
#include <vector>

#include "Orvin2PanelUI/ViewHelperKit/KeyedRowsModel.h"

namespace orvin2 {

struct NotificationListRow {
  std::int64_t id = 0;
  QVariantMap values;
};

class NotificationListModel final : public KeyedRowsModel<NotificationListRow> {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  explicit NotificationListModel(QObject* parent = nullptr);

  // The role names of every row, in role order.
  static const QList<QByteArray>& roleKeys();

  // Brings the list to `next` (ids unique) without a reset.
  void apply(std::vector<NotificationListRow> next);
  // Row `row`'s values; empty when out of range.
  Q_INVOKABLE QVariantMap get(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();
};

}  // namespace orvin2
