// ImportRoutingModel and EditorTrackListing: what the routing toolbar needs of the import screen's
// model (the routing selection and its anchor, the destinations on offer, whether routes are being
// read, assigning one route to the selection) and of the editor engine (its tracks' ids).
//
// The import screen's model and the editor engine implement them; RoutingToolbarActions reads them.
// Each announces every change of what it offers with `changed`. GUI thread.
#pragma once

#include <QObject>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

class ImportRoutingModel : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The editor track ids (UUID text) selected in the routing list.
  virtual std::set<std::string> routingSelection() const = 0;
  // Replaces the selection in one change.
  virtual void setRoutingSelection(std::set<std::string> selection) = 0;
  // Forgets the row a shift-click range extends from.
  virtual void clearRoutingAnchor() = 0;
  // Routing folders, outputs and buses on offer, in the model's order.
  virtual std::vector<RouteOutput> routeDestinations() const = 0;
  virtual bool isDiscoveringRoutes() const = 0;
  // Gives every selected track `route`, or removes their chosen routes when it is absent.
  virtual void assignRouteToSelection(const std::optional<RouteOutput>& route) = 0;

 signals:
  void changed();
};

class EditorTrackListing : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The editor's track ids (UUID text), in editor order.
  virtual std::vector<std::string> trackIds() const = 0;

 signals:
  void changed();
};

}  // namespace orvin2
