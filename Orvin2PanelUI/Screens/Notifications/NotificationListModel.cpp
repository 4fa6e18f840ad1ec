#include "Orvin2PanelUI/Screens/Notifications/NotificationListModel.h"

namespace orvin2 {

namespace {

// Every row's whole value as one more role, for the content view a row opens.
constexpr const char* kWholeRole = "notification";

}  // namespace

NotificationListModel::NotificationListModel(QObject* parent) : KeyedRowsModel(parent) {}

const QList<QByteArray>& NotificationListModel::roleKeys() {
  static const QList<QByteArray> keys = {"notificationId", "kind",    "listTitle", "listBody", "rowHelp",
                                         "hasCallToAction", "ctaTitle", "ctaURL", kWholeRole};
  return keys;
}

void NotificationListModel::apply(std::vector<NotificationListRow> next) {
  for (NotificationListRow& row : next) row.values.insert(QString::fromLatin1(kWholeRole), row.values);
  const QList<QByteArray>& keys = roleKeys();
  const bool resized = applyKeyed(std::move(next), [&keys](const NotificationListRow& before,
                                                           const NotificationListRow& after) {
    QList<int> roles;
    for (int k = 0; k < keys.size(); ++k) {
      const QString key = QString::fromLatin1(keys[k]);
      if (before.values.value(key) != after.values.value(key)) roles.push_back(Qt::UserRole + 1 + k);
    }
    return roles;
  });
  if (resized) emit countChanged();
}

QVariantMap NotificationListModel::get(int row) const {
  if (row < 0 || row >= count()) return {};
  return rows_[static_cast<std::size_t>(row)].values.value(QString::fromLatin1(kWholeRole)).toMap();
}

int NotificationListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant NotificationListModel::data(const QModelIndex& index, int role) const {
  const int key = role - Qt::UserRole - 1;
  if (!index.isValid() || index.row() >= count() || key < 0 || key >= roleKeys().size()) return {};
  return rows_[static_cast<std::size_t>(index.row())].values.value(QString::fromLatin1(roleKeys()[key]));
}

QHash<int, QByteArray> NotificationListModel::roleNames() const {
  QHash<int, QByteArray> names;
  for (int k = 0; k < roleKeys().size(); ++k) names.insert(Qt::UserRole + 1 + k, roleKeys()[k]);
  return names;
}

}  // namespace orvin2
