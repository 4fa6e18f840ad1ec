// ImportPayloadBuilding: turns the editor's tracks, the import settings and the choices of the
// import screen into the one job body the queue runs (ImportJobPayload).
//
// A left and a right mono file of one stereo source that reach the import as two tracks (the drop
// merges only names whose side follows "." or "_", and keeps a pair whose merge failed as two
// files) are panned hard left and hard right when the pair rule asks for interleaved stereo, so the
// two are heard as the stereo source they are: the side is the stem's last letter, "L" or "R" in
// either case, after ".", "_" or a space, and the halves pair within one folder by the rest of the
// stem, the first half of each side taking part. A track that has a pan of its own keeps it, and a
// stereo file named like a half is none.
//
// `routing` asks the helper to run its routing pass; it is decided from the routes the job's own
// tracks carry, so a route left behind by a track removed from the editor since does not switch it
// on.
//
// Pure; any thread. The model fills ImportChoices from its state (ProToolsImportSessionViewModel::
// makeImportPayload).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2Shared/Models/Classification/AudioClassification.h"
#include "Orvin2Shared/Models/Import/SessionMeter.h"
#include "Orvin2Shared/Models/Import/StereoContentRules.h"
#include "Orvin2Shared/Models/Import/StereoTrackPair.h"
#include "Orvin2Shared/Models/Jobs/ImportJobPayload.h"
#include "OrvinEditorEngine/Models/Track.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

// What the import screen's model contributes.
struct ImportChoices {
  ImportationType importType = ImportationType::sessionStart;
  PlaceTracksType placeTracks = PlaceTracksType::inRoutingFolder;
  // The start time of a marker or spot placement, already in minutes and seconds.
  std::optional<std::string> spotLocation;
  // The chosen anchor's name (used only for belowATrack).
  std::optional<std::string> anchorName;
  std::string sessionFileName;
  std::map<platform::Uuid, RouteOutput> selectedRoutes;
  std::map<platform::Uuid, std::string> templateTrackByTrack;
  bool importsTemplateTracks = false;
};

// What the run gathers from the editor, the session and the services.
struct ImportPayloadRequest {
  using Path = std::filesystem::path;
  std::vector<orvin::editor::Track> tracks;
  bool isOrganize = false;
  std::optional<std::string> sessionPath;
  ImportDefaults defaults;
  std::optional<double> sessionTempoBPM;
  std::optional<SessionMeter> sessionMeter;
  std::vector<std::string> tracksToDelete;
  std::vector<StereoTrackPair> stereoPairs;
  std::map<Path, FakeToMono> stereoVerdicts;
  std::map<Path, Path> stereoOriginals;
  std::map<Path, StereoContentAction> stereoActions;
  std::map<Path, AudioClassification> classifications;
};

// The job body: destination `currentSession`, every setting mapped, one instrument per track with a
// fresh identifier. The caller decides whether there is a destination at all.
ImportJobPayload buildImportPayload(const ImportChoices& choices, const ImportPayloadRequest& request);

}  // namespace orvin2
