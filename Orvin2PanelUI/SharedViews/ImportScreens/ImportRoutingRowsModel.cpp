/*
 * Serves the routing rows to the view and takes in fresh ones. update() compares the track ids
 * place by place: the same sequence is updated row by row, any other resets the list. Each role
 * needs its case in data() and its name in roleNames().
 */
#include "Orvin2PanelUI/SharedViews/ImportScreens/ImportRoutingRowsModel.h"

#include <utility>

namespace orvin2 {

int ImportRoutingRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ImportRoutingRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case TrackIdRole: return row.trackId;
    case NameRole: return row.name;
    case CategoryNameRole: return row.categoryName;
    case CategoryColorRole: return row.categoryColor;
    case VerdictRole: return row.verdict;
    case ActionRole: return row.action;
    case SelectedRouteRole: return row.selectedRoute;
    case TemplateSelectionRole: return row.templateSelection;
    case IsSelectedRole: return row.isSelected;
    case FallbackHelpRole: return row.fallbackHelp;
    default: return {};
  }
}

QHash<int, QByteArray> ImportRoutingRowsModel::roleNames() const {
  // Some QML names differ from the row's fields: `name` is "trackName" and `action` is
  // "stereoAction".
  return {{TrackIdRole, "trackId"},
          {NameRole, "trackName"},
          {CategoryNameRole, "categoryName"},
          {CategoryColorRole, "categoryColor"},
          {VerdictRole, "verdict"},
          {ActionRole, "stereoAction"},
          {SelectedRouteRole, "selectedRoute"},
          {TemplateSelectionRole, "templateSelection"},
          {IsSelectedRole, "isSelected"},
          {FallbackHelpRole, "fallbackHelp"}};
}

void ImportRoutingRowsModel::update(std::vector<Row> rows) {
  bool sameTracks = rows.size() == rows_.size();
  // The size check guards the indexing: with unequal lengths the loop does not run.
  for (std::size_t index = 0; sameTracks && index < rows.size(); ++index) {
    sameTracks = rows[index].trackId == rows_[index].trackId;
  }
  // From a, b to b, a is a reset, while a new name for b alone is one dataChanged for row 1.
  if (!sameTracks) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return;
  }
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if (rows[index] == rows_[index]) continue;
    rows_[index] = std::move(rows[index]);
    // `this->` is needed because the loop variable hides index().
    const QModelIndex changed = this->index(static_cast<int>(index));
    // No roles are named, which tells views that any of the row's values may have changed.
    emit dataChanged(changed, changed);
  }
}

}  // namespace orvin2
