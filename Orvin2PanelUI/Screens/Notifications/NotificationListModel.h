// NotificationListModel: the notifications the bell lists, one row per notification in the
// store's order (newest first), keyed by its number, each row holding what the list's row and the
// content views show (InAppNotificationStore::presentation()). Brought to a new list in place, so
// a row keeps its delegate (and its hover) while others come and go; a new set or order of
// notifications is announced (arrangementChanged), and the list's scroll area starts afresh on it.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Orvin2PanelUI/ViewHelperKit/KeyedValueRowsModel.h"

namespace orvin2 {

using NotificationListRow = KeyedValueRow<std::int64_t>;

class NotificationListModel final : public KeyedValueRowsModel<std::int64_t> {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  explicit NotificationListModel(QObject* parent = nullptr);

  // The role names of every row, in role order: the presentation's keys the list's rows show,
  // and "notification", the whole presentation, for the page a row opens.
  static const QList<QByteArray>& roleKeys();

  // Brings the list to `next` (ids unique) without a reset.
  void apply(std::vector<NotificationListRow> next);

 signals:
  void countChanged();
  // The set or the order of the notifications changed (not merely what a row shows).
  void arrangementChanged();
};

}  // namespace orvin2
