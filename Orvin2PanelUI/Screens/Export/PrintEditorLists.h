// PrintEditorLists: the print editor's two picking lists as keyed list models: the track column's
// shown rows and the category column's offers. PrintEditorScreen brings them to each new state in
// place, so a row (and the check box under the pointer) lives as long as its track or category.
// GUI thread only.
#pragma once

#include <QHash>

#include <cstdint>
#include <QString>

#include "Orvin2PanelUI/ViewHelperKit/KeyedRowsModel.h"

namespace orvin2 {

struct PrintEditorTrackRow {
  QString id;  // the track's name
  int depth = 0;
  bool isFolder = false;
  bool selected = false;
  bool closed = false;
  // Not picked itself, but something below it is.
  bool partial = false;
  // A folder with tracks below it: it shows its arrow and how many tracks it holds.
  bool expandable = false;
  int descendantCount = 0;
  bool isHidden = false;  // hidden in Pro Tools
  std::uint32_t color = 0;  // packed ARGB
  friend bool operator==(const PrintEditorTrackRow&, const PrintEditorTrackRow&) = default;
};

struct PrintEditorCategoryRow {
  QString id;
  QString name;
  QString detail;
  bool ticked = false;
  bool available = true;
  QString hint;
  std::uint32_t color = 0;  // packed ARGB
  friend bool operator==(const PrintEditorCategoryRow&, const PrintEditorCategoryRow&) = default;
};

class PrintEditorTrackRows : public KeyedRowsModel<PrintEditorTrackRow> {
 public:
  enum Role {
    NameRole = Qt::UserRole + 1,
    DepthRole,
    IsFolderRole,
    SelectedRole,
    ClosedRole,
    PartialRole,
    ExpandableRole,
    DescendantCountRole,
    IsHiddenRole,
    ColorRole
  };
  using KeyedRowsModel::KeyedRowsModel;

  void apply(std::vector<PrintEditorTrackRow> rows);
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
};

class PrintEditorCategoryRows : public KeyedRowsModel<PrintEditorCategoryRow> {
 public:
  enum Role { IdRole = Qt::UserRole + 1, NameRole, DetailRole, TickedRole, AvailableRole, HintRole, ColorRole };
  using KeyedRowsModel::KeyedRowsModel;

  void apply(std::vector<PrintEditorCategoryRow> rows);
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
};

}  // namespace orvin2
