// SettingsCategoryRowsModel: the rows of one settings category table (the import categories or the
// export categories), keyed by category id and brought to each new state of the store in place, so
// a row's delegate, the name field being typed into and a popover open on the row all live as long
// as the category does. Each row is the category's values, one per role, in the order of the role
// names the model is built with; the pane's model (SettingsPanesModel) computes them.
//
// GUI thread only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

#include "Orvin2PanelUI/ViewHelperKit/KeyedRowsModel.h"

namespace orvin2 {

struct SettingsCategoryRow {
  QString id;
  // One value per role, in the model's role order.
  QVariantList values;
};

class SettingsCategoryRowsModel final : public KeyedRowsModel<SettingsCategoryRow> {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  // The id is served as "categoryId"; `roleNames` name the values of every row, in order.
  explicit SettingsCategoryRowsModel(QList<QByteArray> roleNames, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Ids must be unique (the store keeps them so).
  void update(std::vector<SettingsCategoryRow> rows);

 signals:
  void countChanged();

 private:
  static constexpr int kIdRole = Qt::UserRole + 1;
  QList<QByteArray> roleNames_;
};

}  // namespace orvin2
