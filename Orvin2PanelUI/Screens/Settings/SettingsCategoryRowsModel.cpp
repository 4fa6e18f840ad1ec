/*
 * Serves table rows whose columns are known only by position: a value's place in the row fixes its
 * role number, and the same place in the name list fixes its role name. roleNames(), data() and
 * update() all rely on that numbering, so a change to it must be made in all three.
 */
#include "Orvin2PanelUI/Screens/Settings/SettingsCategoryRowsModel.h"

#include <utility>

namespace orvin2 {

SettingsCategoryRowsModel::SettingsCategoryRowsModel(QList<QByteArray> roleNames, QObject* parent)
    : KeyedRowsModel(parent), roleNames_(std::move(roleNames)) {}

int SettingsCategoryRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant SettingsCategoryRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const SettingsCategoryRow& row = rows_[static_cast<std::size_t>(index.row())];
  if (role == kIdRole) return row.id;
  // The id takes the first role and the values follow it, so kIdRole + 3 reads values[2]. Roles
  // below kIdRole give a negative index and an empty variant.
  const int value = role - kIdRole - 1;
  return value >= 0 && value < row.values.size() ? row.values[value] : QVariant();
}

QHash<int, QByteArray> SettingsCategoryRowsModel::roleNames() const {
  QHash<int, QByteArray> names{{kIdRole, "categoryId"}};
  for (int i = 0; i < roleNames_.size(); ++i) names.insert(kIdRole + 1 + i, roleNames_[i]);
  return names;
}

void SettingsCategoryRowsModel::update(std::vector<SettingsCategoryRow> rows) {
  const bool countChangedNow = applyKeyed(std::move(rows), [](const SettingsCategoryRow& before, const SettingsCategoryRow& after) {
    QList<int> roles;
    for (int i = 0; i < after.values.size(); ++i) {
      // A value at a position the old row lacked counts as changed, and testing that first keeps
      // the comparison within the old list.
      if (i >= before.values.size() || before.values[i] != after.values[i]) roles.push_back(kIdRole + 1 + i);
    }
    return roles;
  });
  if (countChangedNow) emit countChanged();
}

}  // namespace orvin2
