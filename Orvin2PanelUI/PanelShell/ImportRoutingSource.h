// ImportRoutingSource: the import screens' model as the routing toolbar sees it (ImportRoutingModel):
// the routing selection by editor track id text, the destinations on offer, whether routes are
// being read, and one route given to the whole selection.
//
// The container makes one over the graph's import model; the toolbar's Select All, counter and
// Assign Bus read it. Holds the model weakly (it lives as long as the container). GUI thread.
#pragma once

#include <QPointer>

#include "Orvin2PanelUI/Controls/Routing/ImportRoutingModel.h"

namespace orvin2 {

class ProToolsImportSessionViewModel;

class ImportRoutingSource final : public ImportRoutingModel {
  Q_OBJECT

 public:
  explicit ImportRoutingSource(ProToolsImportSessionViewModel& model, QObject* parent = nullptr);

  std::set<std::string> routingSelection() const override;
  // Ids that are not UUID texts are left out.
  void setRoutingSelection(std::set<std::string> selection) override;
  void clearRoutingAnchor() override;
  std::vector<RouteOutput> routeDestinations() const override;
  bool isDiscoveringRoutes() const override;
  void assignRouteToSelection(const std::optional<RouteOutput>& route) override;

 private:
  QPointer<ProToolsImportSessionViewModel> model_;
};

}  // namespace orvin2
