/*
 * Decides the routing toolbar's texts, enabled states and next selection from plain ids, counts
 * and routes. The button's title and the effect of pressing it both rest on everyTrackSelected, so
 * the label matches what a press will do. Nothing is stored: the caller applies the returned
 * selection itself.
 */
#include "Orvin2PanelUI/Controls/Routing/RoutingToolbarRules.h"

#include <algorithm>
#include <utility>

#include "Orvin2PanelUI/Controls/Routing/RouteDisplayOrder.h"

namespace orvin2 {

std::string RoutingToolbarRules::counterText(std::size_t selectedCount) {
  return std::to_string(selectedCount) + " selected";
}

bool RoutingToolbarRules::everyTrackSelected(const std::vector<std::string>& trackIds,
                                             const std::set<std::string>& selection) {
  // all_of is true for an empty range, so without this check an editor with no tracks would offer
  // "Deselect All".
  if (trackIds.empty()) return false;
  return std::all_of(trackIds.begin(), trackIds.end(), [&selection](const std::string& id) { return selection.count(id) > 0; });
}

std::string_view RoutingToolbarRules::selectAllTitle(const std::vector<std::string>& trackIds,
                                                     const std::set<std::string>& selection) {
  return everyTrackSelected(trackIds, selection) ? kDeselectAllTitle : kSelectAllTitle;
}

std::set<std::string> RoutingToolbarRules::toggledSelection(const std::vector<std::string>& trackIds,
                                                            const std::set<std::string>& selection) {
  if (everyTrackSelected(trackIds, selection)) return {};
  // The set is built from the current ids instead of added to the old selection, so stale ids drop
  // out. Tracks 1, 2 with selection 2, 9 give 1, 2; a second press gives none.
  return std::set<std::string>(trackIds.begin(), trackIds.end());
}

std::vector<RouteOutput> RoutingToolbarRules::assignBusItems(std::vector<RouteOutput> destinations) {
  return sortedByDisplayName(std::move(destinations));
}

bool RoutingToolbarRules::assignBusEnabled(std::size_t selectedCount, std::size_t destinationCount) {
  return selectedCount > 0 && destinationCount > 0;
}

std::string_view RoutingToolbarRules::assignBusHelp(std::size_t destinationCount, bool discoveringRoutes) {
  // The reading text appears only while no destination is known yet; once one exists, the normal
  // help returns even if discovery is still running.
  return destinationCount == 0 && discoveringRoutes ? kReadingRoutesHelp : kAssignBusHelp;
}

}  // namespace orvin2
