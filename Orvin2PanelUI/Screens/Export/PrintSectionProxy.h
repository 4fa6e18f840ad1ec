// PrintSectionProxy: one section of the prints table, "Favorite Prints" or "Custom Prints": the
// PrintListModel's rows whose print is (or is not) a favourite, in the list's order. The rows'
// moves, insertions and role changes pass through as such, so the section never resets either.
// GUI thread only.
#pragma once

#include <QSortFilterProxyModel>

namespace orvin2 {

class PrintSectionProxy : public QSortFilterProxyModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  // `favorites`: the favourites' section, else the custom prints'.
  PrintSectionProxy(QAbstractItemModel& source, bool favorites, QObject* parent = nullptr);

  int count() const { return rowCount(); }

 signals:
  void countChanged();

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  bool favorites_;
};

}  // namespace orvin2
