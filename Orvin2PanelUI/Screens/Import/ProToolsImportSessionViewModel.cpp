// ProToolsImportSessionViewModel: creation, the reset for a new import, the three adopt operations,
// the persisted template-tracks flag and the announcing of derived values.
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"

#include "Platform/Defaults/Defaults.h"

namespace orvin2 {

// Creates the import model, asks its reads to stop when it goes, and moves its state between
// imports, sessions and sources. Changes pass through assign and the publish helpers, so a
// listener hears of a field only when its value differs. Values computed from several fields are
// then compared with their last announced copies in refreshDerived, which the operations here call
// last, once their inputs are settled. A reset clears the choices for a new import, while
// forgetting a session's reads drops only what came from Pro Tools.
ProToolsImportSessionViewModel::ProToolsImportSessionViewModel(std::shared_ptr<platform::Defaults> standardDefaults,
                                                               QObject* parent)
    : QObject(parent), standardDefaults_(std::move(standardDefaults)) {
  if (standardDefaults_) importsTemplateTracks_ = standardDefaults_->boolValue(kImportsTemplateTracksKey);
  // Primes the cached options with what refreshDerived would compute now, false standing for the
  // absent anchor session key, so the first refresh does not announce a change that never
  // happened.
  lastPlaceTracksOptions_ = placeTracksOptions(placementMode_, moveIntoMatchingFolders_, false);
}

// Only signals the workers and does not wait for them, so a read may end after the model is
// destroyed.
ProToolsImportSessionViewModel::~ProToolsImportSessionViewModel() {
  // Reads in flight find the model gone through their QPointer; asking them to stop spares the
  // workers a wait on Pro Tools or the helper nobody listens to any more.
  markerStop_.request_stop();
  selectionStop_.request_stop();
  anchorStop_.request_stop();
  // The three sources above exist from construction and accept a stop request even with no read
  // running; this one is optional and must be tested before it is dereferenced.
  if (discoveryStop_) discoveryStop_->request_stop();
}

// Recomputes each derived value and emits only on a difference. The new value is stored before its
// signal, so a slot that leads back here finds it current and does not set off the same signal
// again.
void ProToolsImportSessionViewModel::refreshDerived() {
  if (const bool incomplete = isPlacementIncomplete(); incomplete != lastPlacementIncomplete_) {
    lastPlacementIncomplete_ = incomplete;
    emit isPlacementIncompleteChanged();
  }
  if (auto restored = restoredPositionWithoutMarker(); restored != lastRestoredPosition_) {
    lastRestoredPosition_ = std::move(restored);
    emit restoredPositionWithoutMarkerChanged();
  }
  // The last argument turns true as soon as an anchor session key is held, so the options can
  // change without any change of mode or folder setting.
  if (auto options = placeTracksOptions(placementMode_, moveIntoMatchingFolders_, placementAnchorSessionKey_.has_value());
      options != lastPlaceTracksOptions_) {
    lastPlaceTracksOptions_ = std::move(options);
    emit placeTracksOptionsChanged();
  }
  if (auto destinations = routeDestinations(); destinations != lastRouteDestinations_) {
    lastRouteDestinations_ = std::move(destinations);
    emit routeDestinationsChanged();
  }
  if (auto offerable = offerableTemplateTracks(); offerable != lastOfferableTemplateTracks_) {
    lastOfferableTemplateTracks_ = std::move(offerable);
    emit offerableTemplateTracksChanged();
  }
}

void ProToolsImportSessionViewModel::resetForNewSession() {
  // Cancelled before the catalogue is emptied, so that a read of the old session cannot fill it
  // again afterwards.
  cancelRouteDiscovery();
  publishAvailableRoutes({});
  publishDiscoveredFolders({});
  publishDiscovering(false);
  assign(importType_, ImportationType::sessionStart, &ProToolsImportSessionViewModel::importTypeChanged);
  // The folder setting itself survives the reset and decides the starting place: when it is on,
  // tracks go inside their routing folder, otherwise to the top of the session.
  assign(placeTracksType_, moveIntoMatchingFolders_ ? PlaceTracksType::inRoutingFolder : PlaceTracksType::topOfSession,
         &ProToolsImportSessionViewModel::placeTracksTypeChanged);
  assign(markers_, {}, &ProToolsImportSessionViewModel::markersChanged);
  assign(selectedMarker_, {}, &ProToolsImportSessionViewModel::selectedMarkerChanged);
  assign(spotPosition_, {}, &ProToolsImportSessionViewModel::spotPositionChanged);
  markerStartTimes_.clear();
  assign(timelineSelection_, {}, &ProToolsImportSessionViewModel::timelineSelectionChanged);
  assign(didTimelineSelectionReadFail_, false, &ProToolsImportSessionViewModel::didTimelineSelectionReadFailChanged);
  assign(sessionFileName_, {}, &ProToolsImportSessionViewModel::sessionFileNameChanged);
  assign(templateSource_, TemplateSource::installed, &ProToolsImportSessionViewModel::templateSourceChanged);
  assign(templateTracks_, {}, &ProToolsImportSessionViewModel::templateTracksChanged);
  assign(templateTrackByTrack_, {}, &ProToolsImportSessionViewModel::templateTrackByTrackChanged);
  assign(templateCategories_, {}, &ProToolsImportSessionViewModel::templateCategoriesChanged);
  assign(placementMode_, ImportMode::routing, &ProToolsImportSessionViewModel::placementModeChanged);
  assign(importAudioMode_, ImportAudioMode::copyAndConvert, &ProToolsImportSessionViewModel::importAudioModeChanged);
  assign(editorTempo_, orvin::editor::Tempo(120.0, orvin::editor::TimeSignature(4, 4)),
         &ProToolsImportSessionViewModel::editorTempoChanged);
  assign(plannedSessionRoutes_, {}, &ProToolsImportSessionViewModel::plannedSessionRoutesChanged);
  forgetPlacementAnchors();
  pendingPlacementAnchorName_.reset();
  hasSeededDestination_ = true;
  hasSeededTemplateSource_ = false;
  publishSelectedRoutes({});
  publishRoutingSelection({});
  routingAnchor_.reset();
  publishPrefillReport({});
  loggedPrefillSummary_.reset();
  lastPrefillAuthority_.reset();
  // Leaves no source at all, which QML reads as kind -1, unlike the explicit "none" that
  // adoptImportSource stores.
  assign(source_, {}, &ProToolsImportSessionViewModel::sourceChanged);
  liveSessionName_.reset();
  refreshDerived();
}

// Narrower than resetForNewSession: the import type, typed spot position, session file name and
// template choices are not touched.
void ProToolsImportSessionViewModel::forgetSessionReads() {
  cancelRouteDiscovery();
  cancelPlacementReads();
  // What the old session's routes prefilled goes with them; the new session's prefill its rows.
  discardPrefilledRoutes();
  publishPrefillReport({});
  loggedPrefillSummary_.reset();
  lastPrefillAuthority_.reset();
  publishAvailableRoutes({});
  publishDiscoveredFolders({});
  publishDiscovering(false);
  assign(markers_, {}, &ProToolsImportSessionViewModel::markersChanged);
  assign(selectedMarker_, {}, &ProToolsImportSessionViewModel::selectedMarkerChanged);
  markerStartTimes_.clear();
  assign(timelineSelection_, {}, &ProToolsImportSessionViewModel::timelineSelectionChanged);
  assign(didTimelineSelectionReadFail_, false, &ProToolsImportSessionViewModel::didTimelineSelectionReadFailChanged);
  forgetPlacementAnchors(/*keepsPlacementKind=*/true);
  refreshDerived();
}

// A live session wins over a template. With session "Mix" open and template "Film" usable, the
// source is the live session "Mix"; "Film" is used only when no session name is given. Presence
// alone is tested, so an empty name still counts as a live session.
void ProToolsImportSessionViewModel::adoptImportSource(const std::optional<std::string>& liveSessionName) {
  liveSessionName_ = liveSessionName;
  std::optional<ImportSource> source;
  if (liveSessionName) {
    source = ImportSource::liveSession(*liveSessionName);
  } else if (const auto templateName = usableTemplateName()) {
    source = ImportSource::sessionTemplate(*templateName);
  } else {
    source = ImportSource::none();
  }
  assign(source_, std::move(source), &ProToolsImportSessionViewModel::sourceChanged);
  refreshDerived();
}

void ProToolsImportSessionViewModel::adoptImportAudioMode(ImportAudioMode mode) {
  assign(importAudioMode_, mode, &ProToolsImportSessionViewModel::importAudioModeChanged);
}

void ProToolsImportSessionViewModel::adoptEditorTempo(const orvin::editor::Tempo& tempo) {
  // Compared part by part and exactly: going from 120 BPM in 4/4 to 120 BPM in 3/4 is announced,
  // while adopting 120 BPM in 4/4 twice emits once at most. The one signal serves the three tempo
  // properties.
  if (tempo.bpm() == editorTempo_.bpm() && tempo.signature().beats() == editorTempo_.signature().beats() &&
      tempo.signature().noteValue() == editorTempo_.signature().noteValue()) {
    return;
  }
  editorTempo_ = tempo;
  emit editorTempoChanged();
}

// Built anew on each call, so a result kept by the caller does not follow a later
// adoptEditorTempo.
SpotTempo ProToolsImportSessionViewModel::spotTempo() const {
  return SpotTempo{editorTempo_.bpm(), editorTempo_.signature().beats(), editorTempo_.signature().noteValue()};
}

void ProToolsImportSessionViewModel::setImportsTemplateTracks(bool imports) {
  // Stored on every assignment, also an unchanged one, so the stored flag always says what was set last.
  if (standardDefaults_) standardDefaults_->set(kImportsTemplateTracksKey, platform::Value(imports));
  // The flag is written to the defaults before this signal goes out. The derived values are
  // refreshed only when the flag really changed.
  if (assign(importsTemplateTracks_, imports, &ProToolsImportSessionViewModel::importsTemplateTracksChanged)) {
    refreshDerived();
  }
}

}  // namespace orvin2
