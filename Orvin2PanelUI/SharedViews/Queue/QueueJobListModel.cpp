/*
 * Keeps the job cards as rows of named values and reconciles them with each new set. The position
 * of a name in roleKeys() fixes its role number, and apply(), data() and roleNames() all count
 * from that list. apply() removes what is gone, then settles the places from the front, so every
 * place before the current one is final.
 */
#include "Orvin2PanelUI/SharedViews/Queue/QueueJobListModel.h"

#include <algorithm>

namespace orvin2 {

QueueJobListModel::QueueJobListModel(QObject* parent) : QAbstractListModel(parent) {}

// Key k has role Qt::UserRole + 1 + k, so "jobId" is Qt::UserRole + 1 and "subtitle" Qt::UserRole
// + 3. Inserting a name shifts the numbers of those after it.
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

int QueueJobListModel::indexOf(const platform::Uuid& id) const {
  const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.id == id; });
  return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

void QueueJobListModel::apply(std::vector<Row> next) {
  const int countBefore = count();
  // Removals first, from the end, so the rows still to look at keep their places.
  for (int i = count() - 1; i >= 0; --i) {
    // Looks at `next` while its rows are still whole; the second loop moves them out.
    const bool kept = std::any_of(next.begin(), next.end(), [&](const Row& row) { return row.id == rows_[i].id; });
    if (kept) continue;
    beginRemoveRows(QModelIndex(), i, i);
    rows_.erase(rows_.begin() + i);
    endRemoveRows();
  }
  // Every remaining row is in `next`: walk the new order, inserting and moving into place.
  const QList<QByteArray>& keys = roleKeys();
  for (int i = 0; i < static_cast<int>(next.size()); ++i) {
    Row& wanted = next[i];
    int at = -1;
    // Rows before `i` are settled, so a match can only be at `i` or later, and a move always goes
    // towards the front.
    for (int j = i; j < count(); ++j) {
      if (rows_[j].id == wanted.id) {
        at = j;
        break;
      }
    }
    if (at < 0) {
      beginInsertRows(QModelIndex(), i, i);
      rows_.insert(rows_.begin() + i, std::move(wanted));
      endInsertRows();
      continue;
    }
    if (at != i) {
      beginMoveRows(QModelIndex(), at, at, QModelIndex(), i);
      // Only the stretch from `i` to `at` turns; rows outside it keep their places, as the
      // announced move says.
      std::rotate(rows_.begin() + i, rows_.begin() + at, rows_.begin() + at + 1);
      endMoveRows();
    }
    QList<int> roles;
    for (int k = 0; k < keys.size(); ++k) {
      const QString key = QString::fromLatin1(keys[k]);
      // A key missing from a map reads as an invalid QVariant, so one missing on both sides is no
      // change.
      if (rows_[i].values.value(key) != wanted.values.value(key)) roles.push_back(Qt::UserRole + 1 + k);
    }
    // A row that merely moved ends here, without a dataChanged.
    if (roles.isEmpty()) continue;
    // The old values are needed for the comparison above, and the new ones must be stored before
    // the signal makes views read them.
    rows_[i] = std::move(wanted);
    const QModelIndex changed = index(i);
    emit dataChanged(changed, changed, roles);
  }
  // Tells of a net change in size; equal numbers of removals and insertions pass without it.
  if (count() != countBefore) emit countChanged();
}

QVariant QueueJobListModel::value(int row, const QString& key) const {
  if (row < 0 || row >= count()) return {};
  return rows_[static_cast<std::size_t>(row)].values.value(key);
}

int QueueJobListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant QueueJobListModel::data(const QModelIndex& index, int role) const {
  // Undoes the role numbering. Qt's built-in roles, such as Qt::DisplayRole (0), give a negative
  // key and so an invalid value.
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
