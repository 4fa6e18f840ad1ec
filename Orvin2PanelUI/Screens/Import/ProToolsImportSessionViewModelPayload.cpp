// ProToolsImportSessionViewModel: the import job body built from the model's choices.
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"

namespace orvin2 {

// Takes the arguments by value so that their containers can be moved into the request, while the
// model's own choices are copied and stay as they were.
std::optional<ImportJobPayload> ProToolsImportSessionViewModel::makeImportPayload(PayloadArguments arguments) const {
  // An organize always goes into the open session; an import needs one.
  if (!arguments.isOrganize && !destination(arguments.hasCurrentSession)) return std::nullopt;
  ImportChoices choices;
  choices.importType = importType_;
  choices.placeTracks = placeTracksType_;
  // The marker and spot types share spotLocation, and the other import types leave it unset. Even
  // for these two it stays empty when nothing resolves.
  if (importType_ == ImportationType::marker) choices.spotLocation = resolvedMarkerStartTime();
  if (importType_ == ImportationType::spot) choices.spotLocation = resolvedSpotPosition();
  // The anchor name travels with any placeTracks value, so a selected anchor is sent even when the
  // tracks go to the top of the session.
  if (selectedPlacementAnchor_) choices.anchorName = selectedPlacementAnchor_->name;
  choices.sessionFileName = sessionFileName_;
  choices.selectedRoutes = selectedRoutes_;
  choices.templateTrackByTrack = templateTrackByTrack_;
  choices.importsTemplateTracks = importsTemplateTracks_;

  ImportPayloadRequest request;
  // From here on arguments is being emptied, so nothing below may read a field that was already
  // moved.
  request.tracks = std::move(arguments.tracks);
  request.isOrganize = arguments.isOrganize;
  request.sessionPath = std::move(arguments.sessionPath);
  request.defaults = std::move(arguments.defaults);
  request.sessionTempoBPM = arguments.sessionTempoBPM;
  request.sessionMeter = arguments.sessionMeter;
  request.tracksToDelete = std::move(arguments.tracksToDelete);
  request.stereoPairs = std::move(arguments.stereoPairs);
  request.stereoVerdicts = std::move(arguments.stereoVerdicts);
  request.stereoOriginals = std::move(arguments.stereoOriginals);
  request.stereoActions = std::move(arguments.stereoActions);
  request.classifications = std::move(arguments.classifications);
  return buildImportPayload(choices, request);
}

}  // namespace orvin2
