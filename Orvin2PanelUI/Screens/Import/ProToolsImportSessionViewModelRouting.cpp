// ProToolsImportSessionViewModel: the routing list's rows: each track's route, the row selection
// with its anchor (click, toggle, range), and routes given to or taken from the selection.
#include <algorithm>

#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"

namespace orvin2 {

namespace {

// Callers take an empty result as a row that does not exist and do nothing with it.
std::optional<platform::Uuid> routingRowID(const QString& text) { return platform::Uuid::parse(text.toStdString()); }

}  // namespace

// Replaces the whole map and signals once, or leaves everything alone when no entry differs. The
// sizes are compared first because std::equal gets no end for the second map and would read past
// it if that one were shorter.
void ProToolsImportSessionViewModel::publishSelectedRoutes(std::map<platform::Uuid, RouteOutput> routes) {
  // RouteOutput's equality ignores the mapped output; a changed mapped output still counts here.
  if (routes.size() == selectedRoutes_.size() &&
      std::equal(routes.begin(), routes.end(), selectedRoutes_.begin(), [](const auto& a, const auto& b) {
        return a.first == b.first && a.second == b.second && a.second.mappedOutput == b.second.mappedOutput;
      })) {
    return;
  }
  selectedRoutes_ = std::move(routes);
  emit selectedRoutesChanged();
}

void ProToolsImportSessionViewModel::publishRoutingSelection(std::set<platform::Uuid> selection) {
  assign(routingSelection_, std::move(selection), &ProToolsImportSessionViewModel::routingSelectionChanged);
}

// An empty route removes the track's entry instead of storing a blank one. unansweredTrackCount
// depends on this: it takes a missing key as a track without a route.
void ProToolsImportSessionViewModel::setSelectedRoute(const platform::Uuid& trackID, const std::optional<RouteOutput>& route) {
  // Changed in place: a pick in a list of a thousand tracks costs one entry, not a copy of the map.
  const auto current = selectedRoutes_.find(trackID);
  if (route) {
    if (current != selectedRoutes_.end() && current->second == *route && current->second.mappedOutput == route->mappedOutput) {
      return;
    }
    selectedRoutes_.insert_or_assign(trackID, *route);
  } else {
    // Removing a route that is not there changes nothing, so no signal goes out.
    if (current == selectedRoutes_.end()) return;
    selectedRoutes_.erase(current);
  }
  emit selectedRoutesChanged();
}

void ProToolsImportSessionViewModel::setRouteFor(const QString& trackID, const QVariantMap& route) {
  if (const auto id = routingRowID(trackID)) setSelectedRoute(*id, routeFromMap(route));
}

QVariantMap ProToolsImportSessionViewModel::routeFor(const QString& trackID) const {
  // An id that does not parse and a track without a route both give an empty map.
  const auto id = routingRowID(trackID);
  if (!id) return {};
  const auto found = selectedRoutes_.find(*id);
  return found == selectedRoutes_.end() ? QVariantMap() : routeMap(found->second);
}

void ProToolsImportSessionViewModel::setMoveIntoMatchingFolders(bool moves) {
  if (assign(moveIntoMatchingFolders_, moves, &ProToolsImportSessionViewModel::moveIntoMatchingFoldersChanged)) {
    refreshDerived();
  }
}

// Works on copies of the selection and the anchor and stores both at the end. `order` is the rows
// from top to bottom and matters only to a range click. With rows A B C D and the anchor on B, a
// range click on D selects B C D; a further one on A selects A B, since the anchor stays on B.
void ProToolsImportSessionViewModel::handleRoutingClick(const platform::Uuid& id, RoutingClickKind kind,
                                                        const std::vector<platform::Uuid>& order) {
  std::set<platform::Uuid> selection = routingSelection_;
  std::optional<platform::Uuid> anchor = routingAnchor_;
  switch (kind) {
    case RoutingClickKind::replace:
      // A plain click on the only selected row clears the selection and the anchor. If other rows
      // are selected too, the click narrows the selection to this row instead.
      if (selection == std::set<platform::Uuid>{id}) {
        selection.clear();
        anchor.reset();
      } else {
        selection = {id};
        anchor = id;
      }
      break;
    case RoutingClickKind::toggle:
      // `erase` returns 0 when the row was not selected, and then it is inserted. The anchor moves
      // here even when the row was just deselected, so the next range starts from it.
      if (!selection.erase(id)) selection.insert(id);
      anchor = id;
      break;
    case RoutingClickKind::range: {
      // A missing anchor becomes order.end(), so the test below covers three cases at once: no
      // anchor, an anchor that left the list, and a clicked row that is not in it. All three fall
      // back to selecting the clicked row alone.
      const auto anchorAt = anchor ? std::find(order.begin(), order.end(), *anchor) : order.end();
      const auto clickedAt = std::find(order.begin(), order.end(), id);
      if (anchorAt == order.end() || clickedAt == order.end()) {
        selection = {id};
        anchor = id;
      } else {
        // Puts the two ends in list order, so clicking above the anchor works as well; `last + 1`
        // includes the lower row. std::minmax returns references, so it must be given these named
        // iterators and not temporaries.
        const auto [first, last] = std::minmax(anchorAt, clickedAt);
        selection = std::set<platform::Uuid>(first, last + 1);
      }
      break;
    }
  }
  // Written back whole even when equal: a click always answers with the selection it made.
  routingSelection_ = std::move(selection);
  emit routingSelectionChanged();
  routingAnchor_ = anchor;
}

void ProToolsImportSessionViewModel::handleRoutingClick(const QString& id, int kind, const QStringList& order) {
  const auto clicked = routingRowID(id);
  // The number is checked before the cast, so -1 or 3 is ignored and never becomes a kind the
  // switch has no case for.
  if (!clicked || kind < 0 || kind > 2) return;
  std::vector<platform::Uuid> ids;
  for (const auto& text : order) {
    if (const auto row = routingRowID(text)) ids.push_back(*row);
  }
  handleRoutingClick(*clicked, static_cast<RoutingClickKind>(kind), ids);
}

bool ProToolsImportSessionViewModel::isRowSelected(const QString& id) const {
  const auto row = routingRowID(id);
  return row && routingSelection_.contains(*row);
}

void ProToolsImportSessionViewModel::pruneRoutingSelection(const std::set<platform::Uuid>& validIDs) {
  std::set<platform::Uuid> kept;
  // std::set_intersection needs both inputs sorted the same way, which std::set provides. Only ids
  // present in both survive.
  std::set_intersection(routingSelection_.begin(), routingSelection_.end(), validIDs.begin(), validIDs.end(),
                        std::inserter(kept, kept.end()));
  publishRoutingSelection(std::move(kept));
  // Once the anchor's row is gone the anchor is dropped, so the next range click selects just the
  // clicked row.
  if (routingAnchor_ && !validIDs.contains(*routingAnchor_)) routingAnchor_.reset();
}

// Picks the topmost selected row, or the first row when none in `order` is selected. The result is
// empty only for an empty list.
std::optional<platform::Uuid> ProToolsImportSessionViewModel::rowToKeepInView(const std::vector<platform::Uuid>& order) const {
  for (const auto& id : order) {
    if (routingSelection_.contains(id)) return id;
  }
  if (order.empty()) return std::nullopt;
  return order.front();
}

void ProToolsImportSessionViewModel::assignRouteToSelection(const std::optional<RouteOutput>& route) {
  // One publication for the whole selection, so whatever shows the routes refreshes once.
  auto routes = selectedRoutes_;
  for (const auto& id : routingSelection_) {
    if (route) {
      routes.insert_or_assign(id, *route);
    } else {
      routes.erase(id);
    }
  }
  publishSelectedRoutes(std::move(routes));
}

void ProToolsImportSessionViewModel::assignRouteToSelection(const QVariantMap& route) {
  assignRouteToSelection(routeFromMap(route));
}

void ProToolsImportSessionViewModel::forgetDestinations(const std::set<platform::Uuid>& ids) {
  auto routes = selectedRoutes_;
  auto templates = templateTrackByTrack_;
  for (const auto& id : ids) {
    routes.erase(id);
    templates.erase(id);
  }
  // The copies only ever lose entries, so an equal size proves that nothing was removed. Each map
  // is stored and signalled only if it shrank.
  if (routes.size() != selectedRoutes_.size()) publishSelectedRoutes(std::move(routes));
  if (templates.size() != templateTrackByTrack_.size()) {
    templateTrackByTrack_ = std::move(templates);
    emit templateTrackByTrackChanged();
  }
}

}  // namespace orvin2
