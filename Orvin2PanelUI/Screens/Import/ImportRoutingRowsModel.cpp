/*
 * Serves the routing list to Qt views: each role reads one field of a stored row. update() passes
 * a complete new list to applyKeyed(), with a comparison that names the roles whose values differ.
 * A new field therefore needs a role, a case in data(), a name in roleNames() and a comparison in
 * update().
 */
#include "Orvin2PanelUI/Screens/Import/ImportRoutingRowsModel.h"

#include <utility>

namespace orvin2 {

// The list is flat: a valid parent is itself a row, and rows have no children.
int ImportRoutingRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

// A bad index or an unknown role gives an empty QVariant. The test for a negative row must come
// before the cast to size_t, which would turn -1 into a huge index.
QVariant ImportRoutingRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case TrackIdRole: return row.id;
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

// Delegates bind to these strings, which do not all follow the enum: NameRole is "trackName" and
// ActionRole is "stereoAction".
QHash<int, QByteArray> ImportRoutingRowsModel::roleNames() const {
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
  // The id is not compared, since it is the key that pairs `before` with `after`. A track that was
  // only renamed yields just NameRole.
  applyKeyed(std::move(rows), [](const Row& before, const Row& after) {
    QList<int> roles;
    if (before.name != after.name) roles.push_back(NameRole);
    if (before.categoryName != after.categoryName) roles.push_back(CategoryNameRole);
    if (before.categoryColor != after.categoryColor) roles.push_back(CategoryColorRole);
    if (before.verdict != after.verdict) roles.push_back(VerdictRole);
    if (before.action != after.action) roles.push_back(ActionRole);
    if (before.selectedRoute != after.selectedRoute) roles.push_back(SelectedRouteRole);
    if (before.templateSelection != after.templateSelection) roles.push_back(TemplateSelectionRole);
    if (before.isSelected != after.isSelected) roles.push_back(IsSelectedRole);
    if (before.fallbackHelp != after.fallbackHelp) roles.push_back(FallbackHelpRole);
    return roles;
  });
}

}  // namespace orvin2
