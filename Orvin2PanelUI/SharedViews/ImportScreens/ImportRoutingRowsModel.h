// ImportRoutingRowsModel: the rows of the import screen's routing list, one per editor track in
// editor order, keyed by the track's id: what each row shows (name, category, stereo facts, the route
// or template choice in force, whether it is selected, the substitution warning's help).
//
// The session settings screen computes every row's inputs once per change and hands them over with
// update(); rows that keep their place and content are left alone, changed rows report dataChanged,
// and the list is laid anew only when tracks come, go or move. GUI thread.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariant>

#include <vector>

namespace orvin2 {

class ImportRoutingRowsModel : public QAbstractListModel {
  Q_OBJECT

 public:
  struct Row {
    QString trackId;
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

    friend bool operator==(const Row&, const Row&) = default;
  };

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

  explicit ImportRoutingRowsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void update(std::vector<Row> rows);
  const std::vector<Row>& rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
};

}  // namespace orvin2
