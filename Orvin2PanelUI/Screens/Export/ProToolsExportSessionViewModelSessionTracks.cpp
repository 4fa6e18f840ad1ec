// ProToolsExportSessionViewModel: the session's tracks and markers, their refresh, folder opening
// and the session arrangement.
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <exception>

#include "Orvin2PanelUI/CoreAudio/RecognitionVocabulary.h"
#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Orvin2PanelUI/CoreServices/Naming/TrackNamingService.h"
#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"
#include "Orvin2PanelUI/Screens/Export/ExportSessionService.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"
#include "Orvin2PanelUI/Screens/Export/SessionTrackRules.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/Models/Session/SessionIdentity.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"
#include "VardaProToolsKit/Session/SessionReadFailure.h"

namespace orvin2 {

using varda::protools::Track;

namespace {

// Re-reads the session's tracks and markers, opens or closes folders in Pro Tools and fetches the
// arrangement, with the slow calls on panelWorkers. refreshSessionTracks gathers one
// TrackRefreshRead on the worker and publishes it only if the model still exists and no other load
// has begun. It then prunes the print buckets to the tracks that remain and rebuilds the list.
// isRefreshingTracks_ stops refreshes from overlapping, and refreshDerived runs after each change
// of it. Route discovery calls setFoldersOpen before and after its own reads.
struct TrackRefreshRead {
  // False means that nothing was read and failure says why. True with empty tracks means that the
  // list was empty or its read threw.
  bool connected = false;
  std::string failure;
  std::vector<Track> tracks;
  std::vector<varda::protools::PTSLMemoryLocation> locations;
};

}  // namespace

TrackLabeler ProToolsExportSessionViewModel::trackLabeler() const {
  auto classifier = deps_ && deps_->naming ? deps_->naming->classifier() : TrackNamingService::Classifier{};
  if (!classifier) return {};
  // Captures the classifier and not this, so the labeler can run on a worker even after the model
  // is gone.
  return [classifier](const std::string& name) -> std::string {
    const auto top = classifier->classify(name, varda::rename::ProcessingLevel::classify).topCategory();
    // These two categories give an empty label, as do a name without a category and a category the
    // vocabulary has no label for.
    if (!top || *top == "OTHERS" || *top == "INFO") return {};
    return RecognitionVocabulary::label(*top).value_or("");
  };
}

std::vector<Track> ProToolsExportSessionViewModel::activeSessionTracks() const {
  std::vector<Track> active;
  for (const auto& track : sessionTracks_) {
    if (!track.isHidden) active.push_back(track);
  }
  return active;
}

QCoro::Task<void> ProToolsExportSessionViewModel::refreshSessionTracks() {
  // The loaded session must still be the open one; otherwise the tracks of another session would
  // be published as this one's.
  if (!deps_ || phase_ != Phase::ready || isRefreshingTracks_ || !loadedSession_ || !openSession_ ||
      !isSameSession(*loadedSession_, *openSession_) || !deps_->ptsl) {
    co_return;
  }
  isRefreshingTracks_ = true;
  refreshDerived();
  // Noted before the read. If loadGeneration_ differs when the read returns, a result from the
  // earlier load is dropped.
  const auto generation = loadGeneration_;
  QPointer<ProToolsExportSessionViewModel> self(this);
  auto ptsl = deps_->ptsl;
  // trackLabeler() runs here, before the worker starts, because it reads deps_; the worker gets
  // only the finished labeler and the client.
  QFuture<TrackRefreshRead> reading = QtConcurrent::run(&panelWorkers(), [ptsl, label = trackLabeler()] {
    TrackRefreshRead result;
    try {
      ptsl->connect(std::string(kCompanyName), std::string(kApplicationName));
    } catch (...) {
      result.failure = varda::protools::describeError(std::current_exception());
      return result;
    }
    result.connected = true;
    // Tracks and markers have separate try blocks, so a failure in one neither skips the other nor
    // the close.
    try {
      result.tracks = ptsl->getTrackList();
    } catch (...) {
    }
    result.tracks = relabeledTracks(std::move(result.tracks), label);
    try {
      result.locations = ptsl->getMemoryLocations();
    } catch (...) {
    }
    ptsl->close();
    return result;
  });
  const TrackRefreshRead read = co_await reading;
  if (!self) co_return;
  if (!read.connected) {
    Log::general().error("export refresh: tracks not re-read \u2014 {}", read.failure);
  } else if (loadGeneration_ == generation && !read.tracks.empty()) {
    // Reached only with at least one track, so a failed list read leaves the present tracks,
    // markers and prints alone.
    publishSessionTracks(droppingInactive(read.tracks));
    publishMarkers(read.locations);
    // Taken from the published tracks and not from the raw read, so prints also lose the tracks
    // that droppingInactive removed.
    std::set<std::string> names;
    for (const auto& track : sessionTracks_) names.insert(track.name);
    sessionPrints_ = prunedToSession(sessionPrints_, names);
    categoryPrints_ = prunedToSession(categoryPrints_, names);
    // Emptied before the rebuild so that favourites are resolved afresh against the new tracks.
    favoriteSessionTracks_.clear();
    rebuildPrints();
    Log::general().notice("export refresh: {} track(s) re-read from Pro Tools", read.tracks.size());
  }
  // Failed and dropped reads come through here too; if the flag stayed set, later refreshes would
  // be refused.
  isRefreshingTracks_ = false;
  refreshDerived();
}

QCoro::Task<void> ProToolsExportSessionViewModel::setFoldersOpen(std::vector<std::string> names, bool open) {
  // An empty list returns without connecting, so callers need not check whether there are folders
  // to change.
  if (!deps_ || !deps_->ptsl || names.empty()) co_return;
  auto ptsl = deps_->ptsl;
  QFuture<std::optional<std::string>> opening = QtConcurrent::run(&panelWorkers(),
                                                                  [ptsl, names, open]() -> std::optional<std::string> {
    try {
      ptsl->connect(std::string(kCompanyName), std::string(kApplicationName));
    } catch (...) {
      return varda::protools::describeError(std::current_exception());
    }
    try {
      // Only a failed connect is reported to the caller. An exception here is swallowed so that
      // the close still runs.
      ptsl->setTrackOpenState(names, open);
    } catch (...) {
    }
    ptsl->close();
    return std::nullopt;
  });
  const auto failure = co_await opening;
  if (failure) {
    Log::general().error("Export: couldn't {} {} folder(s) \u2014 {}", open ? "open" : "close", names.size(), *failure);
  }
}

QCoro::Task<std::vector<varda::protools::SessionTrackImport>> ProToolsExportSessionViewModel::sessionArrangement() {
  if (!deps_ || !deps_->sessionManager) co_return {};
  // The worker holds the manager and a stop token instead of this, and no member is touched after
  // the wait.
  auto sessionManager = deps_->sessionManager;
  QFuture<std::vector<varda::protools::SessionTrackImport>> arranging =
      QtConcurrent::run(&panelWorkers(), [sessionManager, stop = sessionReadStop_.get_token()] {
        return sessionManager->sessionArrangement(stop);
      });
  co_return co_await arranging;
}

}  // namespace orvin2
