// ProToolsImportSessionViewModel: placement in time and in the track list: the import type and the
// start time it resolves to, markers, the timeline selection, the anchor tracks of "Below a Track",
// and the three reads of them from Pro Tools.
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>

#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Platform/Text/CharacterSet.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

namespace {

// The connected flag separates a failed connection, after which loadMarkers leaves the current
// markers alone, from a successful one, after which even an empty list replaces them.
struct MarkerRead {
  bool connected = false;
  std::vector<varda::protools::PTSLMemoryLocation> locations;
};

// A failed read and a session without a selection both leave range empty. The flag tells them
// apart, and isPlacementIncomplete blocks a selection import only on failure.
struct SelectionRead {
  bool failed = false;
  std::optional<varda::protools::TimelineRange> range;
};

// Without the flag, a failed read would look like a session that has no tracks, and no error would
// be shown.
struct AnchorRead {
  bool failed = false;
  std::vector<varda::protools::Track> tracks;
};

// Runs after failed connections too. An exception escaping here would travel through the future to
// the co_await and replace the result that was already read.
void closeQuietly(varda::protools::PTSLClient& ptsl) {
  try {
    ptsl.close();
  } catch (...) {
  }
}

// A fresh source for a keyed read, the previous read of that kind asked to stop.
std::stop_token restart(std::stop_source& source) {
  // The stop must be requested before the source is replaced, since afterwards nothing here could
  // reach the earlier read. That read's token keeps the old stop state alive. A new source is
  // needed because a stopped one can't be reset.
  source.request_stop();
  source = std::stop_source();
  return source.get_token();
}

}  // namespace

void ProToolsImportSessionViewModel::setImportType(ImportationType type) {
  if (assign(importType_, type, &ProToolsImportSessionViewModel::importTypeChanged)) refreshDerived();
}

void ProToolsImportSessionViewModel::setPlaceTracksType(PlaceTracksType type) {
  assign(placeTracksType_, type, &ProToolsImportSessionViewModel::placeTracksTypeChanged);
}

void ProToolsImportSessionViewModel::setSelectedMarker(const std::optional<MarkerOption>& marker) {
  if (assign(selectedMarker_, marker, &ProToolsImportSessionViewModel::selectedMarkerChanged)) refreshDerived();
}

void ProToolsImportSessionViewModel::setSpotPosition(const std::string& text) {
  if (assign(spotPosition_, text, &ProToolsImportSessionViewModel::spotPositionChanged)) refreshDerived();
}

void ProToolsImportSessionViewModel::setSessionFileName(const std::string& name) {
  assign(sessionFileName_, name, &ProToolsImportSessionViewModel::sessionFileNameChanged);
}

void ProToolsImportSessionViewModel::setSelectedPlacementAnchor(const std::optional<PlacementAnchor>& anchor) {
  assign(selectedPlacementAnchor_, anchor, &ProToolsImportSessionViewModel::selectedPlacementAnchorChanged);
}

// A selected marker with a known start time wins over the typed position. With marker 3 selected
// and mapped to "0:12", the result is "0:12" even if spotPosition_ holds "0:05". A selected marker
// missing from the map falls through to the typed text.
std::optional<std::string> ProToolsImportSessionViewModel::resolvedMarkerStartTime() const {
  if (selectedMarker_) {
    if (const auto found = markerStartTimes_.find(selectedMarker_->number); found != markerStartTimes_.end()) {
      return found->second;
    }
  }
  if (!spotPosition_.empty()) return spotPosition_;
  return std::nullopt;
}

std::optional<std::string> ProToolsImportSessionViewModel::resolvedSpotPosition() const {
  const std::string trimmed = platform::CharacterSet::whitespaces().trim(spotPosition_);
  if (trimmed.empty()) return std::nullopt;
  const SpotTempo tempo = spotTempo();
  // Text that doesn't parse as bars and beats is passed on exactly as entered; text that does is
  // converted to minutes and seconds using the session tempo. The trimmed copy serves the blank
  // check, the parse and the conversion.
  if (!BarsBeatsPosition::parse(trimmed, tempo.beatsPerBar)) return spotPosition_;
  return SpotPosition::converted(trimmed, SpotPositionFormat::minSecs, tempo);
}

bool ProToolsImportSessionViewModel::isPlacementIncomplete() const {
  switch (importType_) {
    // An empty selection that was read successfully does not count as incomplete.
    case ImportationType::selection: return didTimelineSelectionReadFail_;
    case ImportationType::marker: return !resolvedMarkerStartTime().has_value();
    case ImportationType::sessionStart:
    case ImportationType::spot: return false;
  }
  return false;
}

// Covers a position for which setMarkers found no matching marker: markers are loaded, none is
// selected, yet text is present, and resolvedMarkerStartTime still uses that text.
std::optional<std::string> ProToolsImportSessionViewModel::restoredPositionWithoutMarker() const {
  if (importType_ == ImportationType::marker && !selectedMarker_ && !markers_.empty() && !spotPosition_.empty()) {
    return spotPosition_;
  }
  return std::nullopt;
}

void ProToolsImportSessionViewModel::setMarkers(std::vector<MarkerOption> markers,
                                                std::map<std::int64_t, std::string> startTimes) {
  assign(markers_, std::move(markers), &ProToolsImportSessionViewModel::markersChanged);
  markerStartTimes_ = std::move(startTimes);
  // Dereferences selectedMarker_, so it may run only behind the check that a marker is selected,
  // which the condition below makes first.
  const auto sameNumber = [this](const MarkerOption& marker) { return marker.number == selectedMarker_->number; };
  // The match is by number, so a selection survives a renamed or moved marker, and its start time
  // then comes from the new map.
  if (selectedMarker_ && std::any_of(markers_.begin(), markers_.end(), sameNumber)) {
    refreshDerived();
    return;
  }
  std::optional<MarkerOption> chosen;
  // Typed text takes priority over the default of the first marker. The comparison is on exact
  // strings, so "0:05" does not select a marker at "0:05.000"; in that case nothing is selected
  // and the typed position stays in force.
  if (!spotPosition_.empty()) {
    for (const auto& marker : markers_) {
      const auto time = markerStartTimes_.find(marker.number);
      if (time != markerStartTimes_.end() && time->second == spotPosition_) {
        chosen = marker;
        break;
      }
    }
  } else if (!markers_.empty()) {
    chosen = markers_.front();
  }
  assign(selectedMarker_, std::move(chosen), &ProToolsImportSessionViewModel::selectedMarkerChanged);
  refreshDerived();
}

void ProToolsImportSessionViewModel::setTimelineSelection(
    const std::optional<std::pair<std::string, std::string>>& selection, bool readFailed) {
  std::optional<std::string> text;
  if (selection) text = selection->first + " \u2192 " + selection->second;
  assign(timelineSelection_, std::move(text), &ProToolsImportSessionViewModel::timelineSelectionChanged);
  assign(didTimelineSelectionReadFail_, readFailed, &ProToolsImportSessionViewModel::didTimelineSelectionReadFailChanged);
  refreshDerived();
}

void ProToolsImportSessionViewModel::publishLoadingAnchors(bool loading) {
  assign(isLoadingPlacementAnchors_, loading, &ProToolsImportSessionViewModel::isLoadingPlacementAnchorsChanged);
}

// Resetting the key also disowns a read still running, because setPlacementAnchors ignores a
// result whose key no longer matches. A pending anchor name is left in place for the next
// session's list.
void ProToolsImportSessionViewModel::forgetPlacementAnchors(bool keepsPlacementKind) {
  assign(sessionPlacementAnchors_, {}, &ProToolsImportSessionViewModel::sessionPlacementAnchorsChanged);
  assign(selectedPlacementAnchor_, {}, &ProToolsImportSessionViewModel::selectedPlacementAnchorChanged);
  assign(placementAnchorError_, {}, &ProToolsImportSessionViewModel::placementAnchorErrorChanged);
  publishLoadingAnchors(false);
  placementAnchorSessionKey_.reset();
  // Placement below a track is offered only while a session key is set, so it can't remain chosen
  // here unless the caller asks to keep it.
  if (!keepsPlacementKind && placeTracksType_ == PlaceTracksType::belowATrack) {
    assign(placeTracksType_, PlaceTracksType::topOfSession, &ProToolsImportSessionViewModel::placeTracksTypeChanged);
  }
  refreshDerived();
}

// Returns whether the caller should start a read. For the same key, loaded anchors are enough
// unless force is set, and a read in progress is not doubled even with force. A forced reread
// keeps the old anchors in place meanwhile, whereas a new key clears them first.
bool ProToolsImportSessionViewModel::beginPlacementAnchorRead(const std::string& key, bool force) {
  if (placementAnchorSessionKey_ == key) {
    if (!force && !sessionPlacementAnchors_.empty()) return false;
    if (isLoadingPlacementAnchors_) return false;
  } else {
    assign(sessionPlacementAnchors_, {}, &ProToolsImportSessionViewModel::sessionPlacementAnchorsChanged);
    assign(selectedPlacementAnchor_, {}, &ProToolsImportSessionViewModel::selectedPlacementAnchorChanged);
  }
  placementAnchorSessionKey_ = key;
  assign(placementAnchorError_, {}, &ProToolsImportSessionViewModel::placementAnchorErrorChanged);
  publishLoadingAnchors(true);
  refreshDerived();
  return true;
}

void ProToolsImportSessionViewModel::setPlacementAnchors(const PlacementAnchorOutcome& outcome, const std::string& key) {
  // Drops an answer for a session that is no longer current, for example one for session A that
  // arrives after B's read has begun.
  if (placementAnchorSessionKey_ != key) return;
  publishLoadingAnchors(false);
  if (!outcome.loaded) {
    assign(sessionPlacementAnchors_, {}, &ProToolsImportSessionViewModel::sessionPlacementAnchorsChanged);
    assign(selectedPlacementAnchor_, {}, &ProToolsImportSessionViewModel::selectedPlacementAnchorChanged);
    assign(placementAnchorError_, std::optional<std::string>(outcome.failure),
           &ProToolsImportSessionViewModel::placementAnchorErrorChanged);
    refreshDerived();
    return;
  }
  assign(sessionPlacementAnchors_, *outcome.loaded, &ProToolsImportSessionViewModel::sessionPlacementAnchorsChanged);
  assign(placementAnchorError_, {}, &ProToolsImportSessionViewModel::placementAnchorErrorChanged);
  std::optional<PlacementAnchor> chosen;
  // A restored name outranks the current selection and is used up by the first successful read. A
  // failed read returns above this point, so the name waits for the next attempt.
  if (pendingPlacementAnchorName_) {
    const std::string pending = *pendingPlacementAnchorName_;
    pendingPlacementAnchorName_.reset();
    chosen = PlacementAnchor::migrating(pending, sessionPlacementAnchors_);
  } else if (selectedPlacementAnchor_) {
    // Looks the selection up again by name so that it refers to an anchor from the new list. If
    // the name is gone, the selection is cleared.
    for (const auto& anchor : sessionPlacementAnchors_) {
      if (anchor.name == selectedPlacementAnchor_->name) {
        chosen = anchor;
        break;
      }
    }
  }
  assign(selectedPlacementAnchor_, std::move(chosen), &ProToolsImportSessionViewModel::selectedPlacementAnchorChanged);
  refreshDerived();
}

void ProToolsImportSessionViewModel::restorePlacementAnchor(const std::optional<std::string>& name) {
  if (!name || name->empty()) return;
  // With a list at hand the name is resolved at once; otherwise setPlacementAnchors resolves it
  // when the anchors arrive.
  if (!sessionPlacementAnchors_.empty()) {
    assign(selectedPlacementAnchor_, PlacementAnchor::migrating(*name, sessionPlacementAnchors_),
           &ProToolsImportSessionViewModel::selectedPlacementAnchorChanged);
  } else {
    pendingPlacementAnchorName_ = *name;
  }
}

void ProToolsImportSessionViewModel::restorePlacementAnchor(const QString& name) {
  restorePlacementAnchor(name.isEmpty() ? std::nullopt : std::optional<std::string>(name.toStdString()));
}

void ProToolsImportSessionViewModel::repairPlaceTracksSelection() {
  const auto options = placeTracksOptions(placementMode_, moveIntoMatchingFolders_, placementAnchorSessionKey_.has_value());
  if (std::find(options.begin(), options.end(), placeTracksType_) == options.end()) {
    // The options list always has at least three entries, so front() is valid and gives the top of
    // the session.
    assign(placeTracksType_, options.front(), &ProToolsImportSessionViewModel::placeTracksTypeChanged);
  }
}

std::vector<PlaceTracksType> ProToolsImportSessionViewModel::placeTracksOptions(ImportMode, bool, bool canPlaceBelowATrack) {
  std::vector<PlaceTracksType> options{PlaceTracksType::topOfSession, PlaceTracksType::bottomOfSession,
                                       PlaceTracksType::inRoutingFolder};
  if (canPlaceBelowATrack) options.push_back(PlaceTracksType::belowATrack);
  return options;
}

std::optional<std::string> ProToolsImportSessionViewModel::placementAnchorKey(
    const std::optional<std::string>& sessionName, const std::optional<std::filesystem::path>& sessionPath) {
  // The path is preferred to the name because two sessions can share a name. Normalizing gives
  // different spellings one key: "/a/b/../s" becomes "/a/s" when no links are involved. If the
  // file system lookup fails, the path is cleaned up as text only.
  if (sessionPath) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(*sessionPath, error);
    if (error) resolved = sessionPath->lexically_normal();
    return resolved.string();
  }
  return sessionName;
}

QCoro::Task<void> ProToolsImportSessionViewModel::loadMarkers(std::shared_ptr<varda::protools::PTSLClient> ptsl) {
  if (!ptsl) co_return;
  const std::stop_token stop = restart(markerStop_);
  // The model can be destroyed while the worker runs. The worker captures the client and token but
  // not this, and the guarded pointer tells the resumed coroutine whether members may still be
  // touched.
  QPointer<ProToolsImportSessionViewModel> self(this);
  QFuture<MarkerRead> reading = QtConcurrent::run(&panelWorkers(), [ptsl, stop] {
    MarkerRead read;
    try {
      ptsl->connect(std::string(kCompanyName), std::string(kApplicationName), stop);
    } catch (...) {
      return read;
    }
    read.connected = true;
    try {
      read.locations = ptsl->getMemoryLocations(stop);
    } catch (...) {
      read.locations.clear();
    }
    closeQuietly(*ptsl);
    return read;
  });
  const MarkerRead read = co_await reading;
  // The check on self must come first, before any member is read. The token is a local copy, so it
  // still reports a stop after a newer read has replaced markerStop_.
  if (!self || stop.stop_requested() || !read.connected) co_return;
  // The import type may have changed during the wait, and then these markers are no longer wanted.
  if (importType_ != ImportationType::marker) co_return;
  std::vector<MarkerOption> markers;
  std::map<std::int64_t, std::string> startTimes;
  for (const auto& location : read.locations) {
    if (!location.isMarker) continue;
    markers.push_back(MarkerOption{location.number, location.name});
    // If a number occurs twice, emplace keeps the first start time although both markers are
    // listed.
    startTimes.emplace(location.number, location.startTime);
  }
  setMarkers(std::move(markers), std::move(startTimes));
}

QCoro::Task<void> ProToolsImportSessionViewModel::loadTimelineSelection(std::shared_ptr<varda::protools::PTSLClient> ptsl) {
  if (!ptsl) co_return;
  const std::stop_token stop = restart(selectionStop_);
  QPointer<ProToolsImportSessionViewModel> self(this);
  QFuture<SelectionRead> reading = QtConcurrent::run(&panelWorkers(), [ptsl, stop] {
    SelectionRead read;
    try {
      ptsl->connect(std::string(kCompanyName), std::string(kApplicationName), stop);
      read.range = ptsl->getTimelineSelection(stop);
    } catch (...) {
      read.failed = true;
    }
    closeQuietly(*ptsl);
    return read;
  });
  const SelectionRead read = co_await reading;
  if (!self || stop.stop_requested()) co_return;
  if (importType_ != ImportationType::selection) co_return;
  if (read.failed) {
    setTimelineSelection(std::nullopt, true);
    co_return;
  }
  std::optional<std::pair<std::string, std::string>> selection;
  if (read.range) selection = std::make_pair(read.range->start, read.range->stop);
  setTimelineSelection(selection, false);
}

QCoro::Task<void> ProToolsImportSessionViewModel::loadPlacementAnchors(std::shared_ptr<varda::protools::PTSLClient> ptsl,
                                                                       std::optional<std::string> sessionKey, bool force) {
  if (!sessionKey) {
    forgetPlacementAnchors();
    co_return;
  }
  // This check has to precede restart, or a request that is turned down would stop the very read
  // it should leave running.
  if (!beginPlacementAnchorRead(*sessionKey, force)) co_return;
  const std::string key = *sessionKey;
  const std::stop_token stop = restart(anchorStop_);
  // The key alone can't tell two reads of one session apart. If read 4 is cancelled and read 5
  // starts for the same key, the ending of read 4 sees 5 and leaves the loading flag to read 5.
  const std::uint64_t generation = ++anchorReadGeneration_;
  QPointer<ProToolsImportSessionViewModel> self(this);
  QFuture<AnchorRead> reading = QtConcurrent::run(&panelWorkers(), [ptsl, stop] {
    AnchorRead read;
    // A null client is reported as a failure instead of returning early, because the loading flag
    // is already raised and setPlacementAnchors has to lower it.
    if (!ptsl) {
      read.failed = true;
      return read;
    }
    try {
      ptsl->connect(std::string(kCompanyName), std::string(kApplicationName), stop);
      read.tracks = ptsl->getTrackList(stop);
    } catch (...) {
      read.failed = true;
    }
    closeQuietly(*ptsl);
    return read;
  });
  const AnchorRead read = co_await reading;
  if (!self) co_return;
  if (stop.stop_requested()) {
    // The read for the current key ended without an answer: it is no longer loading, so the next
    // read for this session is let through instead of waiting for an outcome that never comes.
    if (placementAnchorSessionKey_ == key && anchorReadGeneration_ == generation) publishLoadingAnchors(false);
    co_return;
  }
  if (read.failed) {
    setPlacementAnchors(PlacementAnchorOutcome::failed(std::string(kAnchorReadFailure)), key);
  } else {
    setPlacementAnchors(PlacementAnchorOutcome::loadedAnchors(PlacementAnchor::anchors(read.tracks)), key);
  }
}

// Only asks the reads to stop and does not wait for them. Each coroutine checks its own token on
// resuming and discards what it read.
void ProToolsImportSessionViewModel::cancelPlacementReads() {
  markerStop_.request_stop();
  selectionStop_.request_stop();
  anchorStop_.request_stop();
  // The anchor read's own ending clears its loading flag; clearing it here too keeps the screen
  // from showing a spinner while the worker winds down.
  publishLoadingAnchors(false);
}

}  // namespace orvin2
