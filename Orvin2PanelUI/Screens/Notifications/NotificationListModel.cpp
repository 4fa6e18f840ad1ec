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
  for (NotificationListRow& row : next) row.values.insert(QString::fromLatin1(kWholeRole), row.values);
  if (applyValues(std::move(next))) emit countChanged();
}

}  // namespace orvin2
