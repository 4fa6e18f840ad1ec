/*
 * Filters the source model down to the rows whose favourite role equals one fixed flag, so two
 * proxies with opposite flags split the list between them. No sort is set, which leaves the rows
 * in source order.
 */
#include "Orvin2PanelUI/Screens/Export/PrintSectionProxy.h"

#include "Orvin2PanelUI/Screens/Export/PrintListModel.h"

namespace orvin2 {

PrintSectionProxy::PrintSectionProxy(QAbstractItemModel& source, bool favorites, QObject* parent)
    : QSortFilterProxyModel(parent), favorites_(favorites) {
  setFilterRole(PrintListModel::FavoriteRole);
  // Rows are filtered again when source data changes, so toggling a favourite removes it from one
  // section and inserts it in the other; the row signals below then update the count.
  setDynamicSortFilter(true);
  setSourceModel(&source);
  connect(this, &QAbstractItemModel::rowsInserted, this, &PrintSectionProxy::countChanged);
  connect(this, &QAbstractItemModel::rowsRemoved, this, &PrintSectionProxy::countChanged);
  connect(this, &QAbstractItemModel::modelReset, this, &PrintSectionProxy::countChanged);
}

bool PrintSectionProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
  return row.data(PrintListModel::FavoriteRole).toBool() == favorites_;
}

}  // namespace orvin2
