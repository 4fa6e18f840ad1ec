// ImportRoutingRowsModel: the rows of the import screen's routing list, one per editor track in
// editor order, keyed by the track's id: what each row shows (name, category, stereo facts, the route
// or template choice in force, whether it is selected, the substitution warning's help).
//
// The session settings screen computes every row's inputs once per change and hands them over with
// update(); rows that keep their place and content are left alone, a changed row reports only the
// roles that changed, and tracks that come, go or move are inserted, removed or moved in place, so
// the rows in sight keep their delegates (and an open picker). GUI thread.
#pragma once

#include <QString>
#include <QVariant>

#include <vector>

#include "Orvin2PanelUI/ViewHelperKit/KeyedRowsModel.h"

namespace orvin2 {

// One row: `id` is the editor track's id as text.
struct ImportRoutingRow {
  QString id;
  QString name;
  QString categoryName;
  double categoryColor = 0;
  int verdict = 0;
  int action = 0;
  // A route map, or null.
  QVariant selectedRoute;
  QString templateSelection;
  bool isSelected = false;
  // The help of the substitution warning; empty without one.
  QString fallbackHelp;

  friend bool operator==(const ImportRoutingRow&, const ImportRoutingRow&) = default;
};

class ImportRoutingRowsModel : public KeyedRowsModel<ImportRoutingRow> {
  Q_OBJECT

 public:
  using Row = ImportRoutingRow;

  enum Role {
    TrackIdRole = Qt::UserRole + 1,
    NameRole,
    CategoryNameRole,
    CategoryColorRole,
    VerdictRole,
    ActionRole,
    SelectedRouteRole,
    TemplateSelectionRole,
    IsSelectedRole,
    FallbackHelpRole,
  };

  explicit ImportRoutingRowsModel(QObject* parent = nullptr) : KeyedRowsModel(parent) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void update(std::vector<Row> rows);
};

}  // namespace orvin2
