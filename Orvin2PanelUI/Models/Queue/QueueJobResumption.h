// QueueJobResumption: what the panel needs to reopen a queued job in its own screen so the user can
// change it: the screen, the session to open first, the editor's tracks and routes to rebuild, the
// import's placement settings or the export's settings.
//
// The root view and the processing screen's resume action make one from a job (and then remove the
// job from the queue). Made from the job value alone; it touches no helper, file or setting.
// A plain value, equal field by field.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Navigation/AppState.h"
#include "Orvin2Shared/Models/Export/ExportData.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Orvin2Shared/Models/Import/Instrument.h"
#include "Orvin2Shared/Models/Jobs/QueueJob.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Platform/Paths/FileUrl.h"

namespace orvin2 {

struct QueueJobResumption {
  // The screen that reopens the job: organize, import or export.
  AppState screen = AppState::import;
  // The session to open before the screen is shown.
  std::optional<platform::FileUrl> sessionToOpen;
  // Whether the editor's tracks are rebuilt from `tracks`.
  bool rebuildsTracksFromPayload = false;
  // The tracks to rebuild; empty unless rebuildsTracksFromPayload.
  std::vector<Instrument> tracks;
  // Each track's chosen output route, by the track's name.
  std::map<std::string, RouteOutput> routesByTrackName;
  std::optional<ImportationType> importType;
  std::optional<std::string> spotPosition;
  std::optional<PlaceTracksType> placeTracksType;
  std::optional<std::string> sessionFileName;
  // The track to place the new tracks below; only for a placement below a track.
  std::optional<std::string> placementAnchorName;
  // The export settings to restore; only for an export.
  std::optional<ExportData> exportData;

  // The resumption of `job`, or none when it cannot be reopened: an organize without a session
  // path (the organize screen works on an opened session, so there would be nothing to work on).
  //   Export: the export screen, the session path to open when there is one, the export settings.
  //   Import: the import screen with its tracks rebuilt; organize: the organize screen on the
  //   session at its path, tracks not rebuilt. Both carry the tracks' routes (the first route of
  //   a repeated name wins), the start, spot, placement, the session file name and, for a
  //   placement below a track only, the anchor track; an import into an existing session opens
  //   that session, otherwise the payload's session path (or none).
  static std::optional<QueueJobResumption> make(const QueueJob& job);

  friend bool operator==(const QueueJobResumption&, const QueueJobResumption&) = default;
};

}  // namespace orvin2
