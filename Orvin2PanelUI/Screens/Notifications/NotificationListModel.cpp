/*
 * Fits the store's notification rows onto the keyed row model: apply() adds the whole presentation
 * to each row, lets the base class bring the list up to date, then announces what changed.
 */
#include "Orvin2PanelUI/Screens/Notifications/NotificationListModel.h"

namespace orvin2 {

namespace {

constexpr const char* kWholeRole = "notification";

}  // namespace

NotificationListModel::NotificationListModel(QObject* parent) : KeyedValueRowsModel(roleKeys(), parent) {}

const QList<QByteArray>& NotificationListModel::roleKeys() {
  static const QList<QByteArray> keys = {"notificationId", "kind",    "listTitle", "listBody", "rowHelp",
                                         "hasCallToAction", "ctaTitle", "ctaURL", kWholeRole};
  return keys;
}

void NotificationListModel::apply(std::vector<NotificationListRow> next) {
  const auto idsOf = [](const std::vector<NotificationListRow>& list) {
    std::vector<std::int64_t> ids;
    ids.reserve(list.size());
    for (const NotificationListRow& row : list) ids.push_back(row.id);
    return ids;
  };
  // Must be compared before applyValues(), which changes the old rows and takes `next` by move.
  // Going from 9, 7 to 7, 9 counts as rearranged; a new title on 9 does not.
  const bool rearranged = idsOf(rows()) != idsOf(next);
  // The value is copied before it is inserted, so the nested map does not contain itself.
  for (NotificationListRow& row : next) row.values.insert(QString::fromLatin1(kWholeRole), row.values);
  if (applyValues(std::move(next))) emit countChanged();
  if (rearranged) emit arrangementChanged();
}

}  // namespace orvin2
