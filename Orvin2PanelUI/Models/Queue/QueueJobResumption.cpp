/*
 * Copies out of a job's payload the values a screen needs to show that job again. The kind of
 * payload picks the builder; the import builder also serves organize jobs and is the only one that
 * can give none. Both builders read the stored path through sessionUrl, so an empty path counts as
 * no session.
 */
#include "Orvin2PanelUI/Models/Queue/QueueJobResumption.h"

#include <filesystem>

namespace orvin2 {
namespace {

// A session path as the payloads store it; an empty text names no session.
std::optional<platform::FileUrl> sessionUrl(const std::optional<std::string>& sessionPath) {
  if (!sessionPath || sessionPath->empty()) return std::nullopt;
  return platform::FileUrl(std::filesystem::path(*sessionPath));
}

QueueJobResumption exportResumption(const ExportJobPayload& payload) {
  QueueJobResumption resumption;
  resumption.screen = AppState::exportScreen;
  resumption.sessionToOpen = sessionUrl(payload.sessionPath);
  resumption.exportData = payload.exportData;
  return resumption;
}

std::optional<QueueJobResumption> importResumption(const ImportJobPayload& payload) {
  const auto session = sessionUrl(payload.sessionPath);
  QueueJobResumption resumption;
  if (payload.isOrganize) {
    // The destination is not consulted: an organize without its own session path gives none even
    // when its destination is an existing session.
    if (!session) return std::nullopt;
    resumption.screen = AppState::organize;
  } else {
    resumption.screen = AppState::import;
    resumption.rebuildsTracksFromPayload = true;
    resumption.tracks = payload.data.tracks;
  }
  for (const Instrument& track : payload.data.tracks) {
    // try_emplace keeps the first route stored for a name, where an assignment would keep the
    // last. Tracks without a route are passed over, so a later "Kick" with a route still supplies
    // one.
    if (track.outputRoute) resumption.routesByTrackName.try_emplace(track.name, *track.outputRoute);
  }
  resumption.importType = payload.data.importAt;
  resumption.spotPosition = payload.data.spotLocation;
  resumption.placeTracksType = payload.data.placeTracks;
  resumption.sessionFileName = payload.data.name;
  if (payload.data.placeTracks == PlaceTracksType::belowATrack) resumption.placementAnchorName = payload.data.anchorTrackName;
  if (const auto* existing = std::get_if<ImportDestination::ExistingSession>(&payload.destination.destination)) {
    resumption.sessionToOpen = existing->url;
  } else {
    resumption.sessionToOpen = session;
  }
  return resumption;
}

}  // namespace

std::optional<QueueJobResumption> QueueJobResumption::make(const QueueJob& job) {
  if (const auto* payload = job.kind.exportPayload()) return exportResumption(*payload);
  return importResumption(*job.kind.importPayload());
}

}  // namespace orvin2
