/*
 * Two list models hand new row sets to applyKeyed() together with a function that names the roles
 * in which two versions of one row differ. Views then read the values through data(), under the
 * names given by roleNames(). A field shown by a row therefore has to appear in three places here:
 * the comparison, the data() switch and the role names.
 */
#include "Orvin2PanelUI/Screens/Export/PrintEditorLists.h"

#include <QColor>

namespace orvin2 {

void PrintEditorTrackRows::apply(std::vector<PrintEditorTrackRow> rows) {
  // NameRole is not compared because it returns the row's id, and a different id means a different
  // row. A new field needs its own line here, or a changed value is not reported for a row that
  // stays.
  applyKeyed(std::move(rows), [](const PrintEditorTrackRow& a, const PrintEditorTrackRow& b) {
    QList<int> roles;
    if (a.depth != b.depth) roles << DepthRole;
    if (a.isFolder != b.isFolder) roles << IsFolderRole;
    if (a.selected != b.selected) roles << SelectedRole;
    if (a.closed != b.closed) roles << ClosedRole;
    if (a.partial != b.partial) roles << PartialRole;
    if (a.expandable != b.expandable) roles << ExpandableRole;
    if (a.descendantCount != b.descendantCount) roles << DescendantCountRole;
    if (a.isHidden != b.isHidden) roles << IsHiddenRole;
    if (a.color != b.color) roles << ColorRole;
    return roles;
  });
}

QVariant PrintEditorTrackRows::data(const QModelIndex& index, int role) const {
  // An index at or past the end gets an invalid QVariant, so a view holding an outdated index does
  // not read outside rows_.
  if (!index.isValid() || index.row() >= count()) return {};
  const auto& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case NameRole: return row.id;
    case DepthRole: return row.depth;
    case IsFolderRole: return row.isFolder;
    case SelectedRole: return row.selected;
    case ClosedRole: return row.closed;
    case PartialRole: return row.partial;
    case ExpandableRole: return row.expandable;
    case DescendantCountRole: return row.descendantCount;
    case IsHiddenRole: return row.isHidden;
    // The row keeps the packed number, which is cheap to compare in apply(). fromRgba keeps its
    // alpha byte, where fromRgb would make the colour opaque.
    case ColorRole: return QColor::fromRgba(row.color);
    default: return {};
  }
}

QHash<int, QByteArray> PrintEditorTrackRows::roleNames() const {
  // QML delegates find roles by these strings, so a renamed one breaks them at run time and not at
  // compile time.
  return {{NameRole, "name"}, {DepthRole, "depth"}, {IsFolderRole, "isFolder"}, {SelectedRole, "selected"},
          {ClosedRole, "closed"}, {PartialRole, "partial"}, {ExpandableRole, "expandable"},
          {DescendantCountRole, "descendantCount"}, {IsHiddenRole, "isHidden"}, {ColorRole, "dotColor"}};
}

void PrintEditorCategoryRows::apply(std::vector<PrintEditorCategoryRow> rows) {
  // The name is compared here, unlike in the track rows: a category has a separate id, so it can
  // be renamed and keep its row.
  applyKeyed(std::move(rows), [](const PrintEditorCategoryRow& a, const PrintEditorCategoryRow& b) {
    QList<int> roles;
    if (a.name != b.name) roles << NameRole;
    if (a.detail != b.detail) roles << DetailRole;
    if (a.ticked != b.ticked) roles << TickedRole;
    if (a.available != b.available) roles << AvailableRole;
    if (a.hint != b.hint) roles << HintRole;
    if (a.color != b.color) roles << ColorRole;
    return roles;
  });
}

QVariant PrintEditorCategoryRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const auto& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case IdRole: return row.id;
    case NameRole: return row.name;
    case DetailRole: return row.detail;
    case TickedRole: return row.ticked;
    case AvailableRole: return row.available;
    case HintRole: return row.hint;
    case ColorRole: return QColor::fromRgba(row.color);
    default: return {};
  }
}

QHash<int, QByteArray> PrintEditorCategoryRows::roleNames() const {
  return {{IdRole, "categoryId"}, {NameRole, "name"}, {DetailRole, "detail"}, {TickedRole, "ticked"},
          {AvailableRole, "available"}, {HintRole, "hint"}, {ColorRole, "dotColor"}};
}

}  // namespace orvin2
