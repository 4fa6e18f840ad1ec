// Fakes of the import screen's routing members and of the editor's track list, as the routing
// toolbar sees them, for the toolbar's tests with and without a window.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Components/Routing/ImportRoutingModel.h"

namespace testsupport {

using orvin2::RouteOutput;

// The import screen's routing members as the toolbar sees them.
class FakeImportModel : public orvin2::ImportRoutingModel {
 public:
  std::set<std::string> selection;
  std::optional<std::string> anchor;
  std::vector<RouteOutput> destinations;
  bool discovering = false;
  std::map<std::string, RouteOutput> chosenRoutes;
  int selectionWrites = 0;

  std::set<std::string> routingSelection() const override { return selection; }
  void setRoutingSelection(std::set<std::string> replaced) override {
    selection = std::move(replaced);
    ++selectionWrites;
    emit changed();
  }
  void clearRoutingAnchor() override { anchor.reset(); }
  std::vector<RouteOutput> routeDestinations() const override { return destinations; }
  bool isDiscoveringRoutes() const override { return discovering; }
  void assignRouteToSelection(const std::optional<RouteOutput>& route) override {
    for (const auto& id : selection) {
      if (route) chosenRoutes[id] = *route;
      else chosenRoutes.erase(id);
    }
    emit changed();
  }
};

class FakeEngine : public orvin2::EditorTrackListing {
 public:
  std::vector<std::string> ids;
  std::vector<std::string> trackIds() const override { return ids; }
  void setIds(std::vector<std::string> replaced) {
    ids = std::move(replaced);
    emit changed();
  }
};

}  // namespace testsupport
