// RoutingToolbarRules: what the routing toolbar of the import workspace shows and does: the
// selection counter, the "Select All" / "Deselect All" button (also Ctrl+A outside text fields) and
// the "Assign Bus" menu, from the import model's routing selection and destinations and the editor's
// track ids.
//
// The toolbar's view object (RoutingToolbarActions) reads the models and applies these rules. Pure;
// any thread.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

struct RoutingToolbarRules {
  static constexpr std::string_view kSelectAllTitle = "Select All";
  static constexpr std::string_view kDeselectAllTitle = "Deselect All";
  static constexpr std::string_view kAssignBusTitle = "Assign Bus";
  static constexpr std::string_view kClearRoutingTitle = "Clear Routing";
  static constexpr std::string_view kAssignBusHelp = "Assign one bus to every selected track";
  static constexpr std::string_view kReadingRoutesHelp = "Reading routing from Pro Tools…";

  // "<n> selected".
  static std::string counterText(std::size_t selectedCount);

  // Every current track of the editor is selected (and there is at least one). Compared with the
  // engine's current ids, so ids of tracks removed since they were selected do not count.
  static bool everyTrackSelected(const std::vector<std::string>& trackIds, const std::set<std::string>& selection);

  static std::string_view selectAllTitle(const std::vector<std::string>& trackIds, const std::set<std::string>& selection);

  // The selection a press (or Ctrl+A outside a text field) leaves: every track when not all are
  // selected (also when some are), none when all are.
  static std::set<std::string> toggledSelection(const std::vector<std::string>& trackIds,
                                                const std::set<std::string>& selection);

  // The menu's destination items in display-name order; each carries the whole destination.
  static std::vector<RouteOutput> assignBusItems(std::vector<RouteOutput> destinations);

  static bool assignBusEnabled(std::size_t selectedCount, std::size_t destinationCount);
  static std::string_view assignBusHelp(std::size_t destinationCount, bool discoveringRoutes);
};

}  // namespace orvin2
