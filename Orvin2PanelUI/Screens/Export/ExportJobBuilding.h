// ExportJobBuilding: turns the selected prints and the print settings into one export job (payload,
// title, subtitle), and names what a queued job's export data gives back when it is reopened.
//
// The export screen model builds the job when the user prints; the commit sink hands it to the
// queue. Pure; any thread.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Screens/Export/SettingsDraft.h"
#include "Orvin2Shared/Models/Jobs/ExportJobPayload.h"
#include "VardaProToolsKit/Models/SessionInfo.h"

namespace orvin2 {

struct ExportJob {
  ExportJobPayload payload;
  std::string title;
  std::string subtitle;
  friend bool operator==(const ExportJob&, const ExportJob&) = default;
};

// The selected prints in list (build) order, renumbered from 0; nothing when none is selected.
std::vector<Print> selectedPrintsRenumbered(const std::vector<Print>& prints, const std::set<platform::Uuid>& selected);

// Export data for `prints` under `settings`; the top-level audio fields mirror the first format (the
// default format when there is none). `routeOverride`, when given, replaces the settings' source.
ExportData makeExportData(const std::vector<Print>& prints, const SettingsDraft& settings,
                          const std::vector<varda::protools::Track>& sessionTracks,
                          const std::optional<std::optional<RouteOutput>>& routeOverride = std::nullopt);

// The job for the selected prints, named after `session` ("Session" without one); nothing when no
// print is selected.
std::optional<ExportJob> makeExportJob(const std::vector<Print>& prints, const std::set<platform::Uuid>& selected,
                                       const SettingsDraft& settings,
                                       const std::vector<varda::protools::Track>& sessionTracks,
                                       const std::optional<varda::protools::SessionInfo>& session);

// The session prints a reopened job brings back: its prints that are not favourites, in order.
std::vector<Print> restoredSessionPrints(const ExportData& data);

}  // namespace orvin2
