// KeyedRowsModel: a list model whose rows carry an `id` and that is brought to a new list of rows
// in place: rows whose id is gone are removed, new ids inserted, known ones moved into place, and a
// row that stayed announces only the roles that changed. Never a reset, so the views keep their
// delegates (and a drag or an edit in one of them) across every change of the data.
#pragma once

#include <QAbstractListModel>
#include <QList>

#include <algorithm>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvin2 {

// `Row` has an `id` comparable with == and <. GUI thread only, as every model.
template <class Row>
class KeyedRowsModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  const std::vector<Row>& rows() const { return rows_; }
  int count() const { return static_cast<int>(rows_.size()); }
  // The row whose id is `id`; -1 when there is none.
  template <class Id>
  int indexOf(const Id& id) const {
    const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.id == id; });
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
  }

 protected:
  // Brings the rows to `next` (ids unique); `changedRoles(before, after)` names the roles that
  // differ between two rows of one id. Answers whether the number of rows changed.
  template <class ChangedRoles>
  bool applyKeyed(std::vector<Row> next, ChangedRoles changedRoles) {
    const int countBefore = count();
    // The ids that stay, looked up once per row rather than by a walk of `next` for each.
    std::set<std::decay_t<decltype(std::declval<const Row&>().id)>> staying;
    for (const Row& row : next) staying.insert(row.id);
    // Removals first, from the end, so the rows still to look at keep their places.
    for (int i = count() - 1; i >= 0; --i) {
      if (staying.count(rows_[static_cast<std::size_t>(i)].id) != 0) continue;
      beginRemoveRows(QModelIndex(), i, i);
      rows_.erase(rows_.begin() + i);
      endRemoveRows();
    }
    // Every remaining row is in `next`: walk the new order, inserting and moving into place.
    for (int i = 0; i < static_cast<int>(next.size()); ++i) {
      Row& wanted = next[static_cast<std::size_t>(i)];
      int at = -1;
      for (int j = i; j < count(); ++j) {
        if (rows_[static_cast<std::size_t>(j)].id == wanted.id) {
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
        std::rotate(rows_.begin() + i, rows_.begin() + at, rows_.begin() + at + 1);
        endMoveRows();
      }
      Row& kept = rows_[static_cast<std::size_t>(i)];
      const QList<int> roles = changedRoles(kept, wanted);
      if (roles.isEmpty()) continue;
      kept = std::move(wanted);
      const QModelIndex changed = index(i);
      emit dataChanged(changed, changed, roles);
    }
    return count() != countBefore;
  }

  std::vector<Row> rows_;
};

}  // namespace orvin2
