// KeyedValueRowsModel: a keyed list model (KeyedRowsModel) whose every row is its id and its values
// by role name, the role names fixed by the screen that shows it: the processing screen's job
// cards, the bell's notifications. A row that stayed announces only the roles whose value changed.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <utility>
#include <vector>

#include "Orvin2PanelUI/ViewHelperKit/KeyedRowsModel.h"

namespace orvin2 {

template <class Id>
struct KeyedValueRow {
  Id id;
  QVariantMap values;
};

// GUI thread only, as every model.
template <class Id>
class KeyedValueRowsModel : public KeyedRowsModel<KeyedValueRow<Id>> {
 public:
  using Row = KeyedValueRow<Id>;

  // `roleKeys`: every row's role names, in role order.
  KeyedValueRowsModel(const QList<QByteArray>& roleKeys, QObject* parent)
      : KeyedRowsModel<Row>(parent), keys_(roleKeys) {}

  // A row's value by role name; invalid when out of range.
  QVariant valueAt(int row, const QString& key) const {
    if (row < 0 || row >= this->count()) return {};
    return this->rows_[static_cast<std::size_t>(row)].values.value(key);
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : this->count();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const int key = role - Qt::UserRole - 1;
    if (!index.isValid() || index.row() >= this->count() || key < 0 || key >= keys_.size()) return {};
    return valueAt(index.row(), QString::fromLatin1(keys_[key]));
  }
  QHash<int, QByteArray> roleNames() const override {
    QHash<int, QByteArray> names;
    for (int k = 0; k < keys_.size(); ++k) names.insert(Qt::UserRole + 1 + k, keys_[k]);
    return names;
  }

 protected:
  // Brings the list to `next` (ids unique) without a reset; answers whether its length changed.
  bool applyValues(std::vector<Row> next) {
    return this->applyKeyed(std::move(next), [this](const Row& before, const Row& after) {
      QList<int> roles;
      for (int k = 0; k < keys_.size(); ++k) {
        const QString key = QString::fromLatin1(keys_[k]);
        if (before.values.value(key) != after.values.value(key)) roles.push_back(Qt::UserRole + 1 + k);
      }
      return roles;
    });
  }

 private:
  const QList<QByteArray>& keys_;
};

}  // namespace orvin2
