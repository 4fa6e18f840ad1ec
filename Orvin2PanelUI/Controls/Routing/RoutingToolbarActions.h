// RoutingToolbarActions: the routing toolbar's three controls over the import screen's model and the
// editor engine: the selection counter, "Select All" / "Deselect All" (also Ctrl+A, which selects the
// text of a focused text input instead) and the "Assign Bus" menu with "Clear Routing".
//
// The toolbar's views bind to its properties and call its actions; it keeps no state of its own and
// announces `changed` whenever either input does. GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

class QQuickItem;

namespace orvin2 {

class EditorTrackListing;
class ImportRoutingModel;

class RoutingToolbarActions : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* importModel READ importModel WRITE setImportModel NOTIFY changed)
  Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY changed)
  Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
  Q_PROPERTY(QString counterText READ counterText NOTIFY changed)
  Q_PROPERTY(QString selectAllTitle READ selectAllTitle NOTIFY changed)
  Q_PROPERTY(QString selectAllSymbol READ selectAllSymbol NOTIFY changed)
  Q_PROPERTY(bool selectAllEnabled READ selectAllEnabled NOTIFY changed)
  // One {"title", "route"} map per destination, in display-name order.
  Q_PROPERTY(QVariantList assignBusItems READ assignBusItems NOTIFY changed)
  Q_PROPERTY(bool assignBusEnabled READ assignBusEnabled NOTIFY changed)
  Q_PROPERTY(QString assignBusHelp READ assignBusHelp NOTIFY changed)

 public:
  explicit RoutingToolbarActions(QObject* parent = nullptr);

  QObject* importModel() const;
  void setImportModel(QObject* model);
  QObject* engine() const;
  void setEngine(QObject* engine);

  int selectedCount() const;
  QString counterText() const;
  QString selectAllTitle() const;
  QString selectAllSymbol() const;
  bool selectAllEnabled() const;
  QVariantList assignBusItems() const;
  bool assignBusEnabled() const;
  QString assignBusHelp() const;

  // With `focused` an editable text input, selects its text and stops. Otherwise selects every
  // track, or none when every current track is selected, and forgets the range anchor.
  Q_INVOKABLE void toggleSelectAll(QQuickItem* focused = nullptr);
  // Gives the selection the destination of `assignBusItems` at `index`.
  Q_INVOKABLE void assign(int index);
  // Removes the chosen destination of every selected track; the others keep theirs.
  Q_INVOKABLE void clearRouting();

 signals:
  void changed();

 private:
  std::vector<std::string> trackIds() const;

  QPointer<ImportRoutingModel> model_;
  QPointer<EditorTrackListing> engine_;
};

}  // namespace orvin2
