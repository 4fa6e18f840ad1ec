#include "Orvin2PanelUI/Screens/Processing/QueueJobListModel.h"

#include <algorithm>

namespace orvin2 {

QueueJobListModel::QueueJobListModel(QObject* parent) : KeyedRowsModel(parent) {}

const QList<QByteArray>& QueueJobListModel::roleKeys() {
  static const QList<QByteArray> keys = {
      "jobId",         "title",         "subtitle",     "kindLabel",       "shown",         "glyph",
      "glyphColor",    "badgeText",     "badgeRole",    "compactText",     "compactColor",  "statusLine",
      "fraction",      "phase",         "completion",   "failureMessage",  "failedCount",   "warningCount",
      "failedBadge",   "warningBadge",  "retryCount",   "retryHelp",       "steps",         "fromPlan",
      "planSummary",   "canRemove",     "canResume",    "canCancel",       "canMoveUp",     "canMoveDown",
      "canRemoveSelected", "isSelected", "selectionRemoveCount", "compactAction", "menu", "isActiveJob",
  };
  return keys;
}

void QueueJobListModel::apply(std::vector<Row> next) {
  const QList<QByteArray>& keys = roleKeys();
  const bool resized = applyKeyed(std::move(next), [&keys](const Row& before, const Row& after) {
    QList<int> roles;
    for (int k = 0; k < keys.size(); ++k) {
      const QString key = QString::fromLatin1(keys[k]);
      if (before.values.value(key) != after.values.value(key)) roles.push_back(Qt::UserRole + 1 + k);
    }
    return roles;
  });
  if (resized) emit countChanged();
}

QVariant QueueJobListModel::value(int row, const QString& key) const {
  if (row < 0 || row >= count()) return {};
  return rows_[static_cast<std::size_t>(row)].values.value(key);
}

int QueueJobListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant QueueJobListModel::data(const QModelIndex& index, int role) const {
  const int key = role - Qt::UserRole - 1;
  if (!index.isValid() || index.row() >= count() || key < 0 || key >= roleKeys().size()) return {};
  return rows_[static_cast<std::size_t>(index.row())].values.value(QString::fromLatin1(roleKeys()[key]));
}

QHash<int, QByteArray> QueueJobListModel::roleNames() const {
  QHash<int, QByteArray> names;
  for (int k = 0; k < roleKeys().size(); ++k) names.insert(Qt::UserRole + 1 + k, roleKeys()[k]);
  return names;
}

}  // namespace orvin2
