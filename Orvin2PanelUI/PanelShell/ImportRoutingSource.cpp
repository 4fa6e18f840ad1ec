/*
 * Translates between the toolbar's text ids and the UUIDs the import model keeps, and folds three
 * model signals into one change notice. Once the model is gone, reads answer empty or false and
 * changes do nothing.
 */
#include "Orvin2PanelUI/PanelShell/ImportRoutingSource.h"

#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"

namespace orvin2 {

ImportRoutingSource::ImportRoutingSource(ProToolsImportSessionViewModel& model, QObject* parent)
    : ImportRoutingModel(parent), model_(&model) {
  for (auto signal : {&ProToolsImportSessionViewModel::routingSelectionChanged,
                      &ProToolsImportSessionViewModel::routeDestinationsChanged,
                      &ProToolsImportSessionViewModel::isDiscoveringRoutesChanged}) {
    connect(&model, signal, this, &ImportRoutingModel::changed);
  }
}

std::set<std::string> ImportRoutingSource::routingSelection() const {
  std::set<std::string> ids;
  if (!model_) return ids;
  for (const platform::Uuid& id : model_->routingSelection()) ids.insert(id.text());
  return ids;
}

void ImportRoutingSource::setRoutingSelection(std::set<std::string> selection) {
  if (!model_) return;
  std::set<platform::Uuid> ids;
  for (const std::string& text : selection) {
    // One valid text beside "abc" selects one track. If no text parses, the empty set is still
    // passed on below.
    if (const auto id = platform::Uuid::parse(text)) ids.insert(*id);
  }
  model_->setRoutingSelection(std::move(ids));
}

void ImportRoutingSource::clearRoutingAnchor() {
  if (model_) model_->clearRoutingAnchor();
}

std::vector<RouteOutput> ImportRoutingSource::routeDestinations() const {
  // The empty vector is spelled out because a bare {} can't be an arm of a conditional expression.
  return model_ ? model_->routeDestinations() : std::vector<RouteOutput>{};
}

bool ImportRoutingSource::isDiscoveringRoutes() const { return model_ && model_->isDiscoveringRoutes(); }

void ImportRoutingSource::assignRouteToSelection(const std::optional<RouteOutput>& route) {
  // An empty route is passed on as it is, not treated as nothing to do.
  if (model_) model_->assignRouteToSelection(route);
}

}  // namespace orvin2
