/*
 * Writes a queued job's saved state back into the editor and screens through the targets
 * interface. restore() wraps restoreWithOutcome(), which picks its steps by the resumption's
 * screen and turns the result into a bool plus a log line. The static helpers only compute lists
 * from their arguments, while the private methods fetch the editor's current tracks and apply
 * those lists. A shared generation counter ties concurrent restores together: each start raises
 * it, and a restore that sees another number after a wait stops writing.
 */
#include "Orvin2PanelUI/Screens/Processing/QueueJobResumer.h"

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Logging/Logger.h"

namespace orvin2 {

namespace {

// Built on first use, so it doesn't depend on the initialization order of other files' globals.
const platform::Logger& resumeLog() {
  static const platform::Logger logger("com.varda.Orvin2", "queue");
  return logger;
}

}  // namespace

// Instruments with an unchanged name are skipped before emplace, so they don't claim their old
// name. With A to A, then A to B, then A to C, the map holds A to B: the first is skipped and
// emplace ignores the last.
std::map<std::string, std::string> QueueJobResumer::renameMap(const QueueJob& job) {
  std::map<std::string, std::string> map;
  const ImportJobPayload* payload = job.kind.importPayload();
  if (payload == nullptr) return map;
  for (const Instrument& instrument : payload->data.tracks) {
    if (instrument.name != instrument.oldName) map.emplace(instrument.oldName, instrument.name);
  }
  return map;
}

// Matches on the source name, which is what the map's keys are. Two tracks loaded under the same
// source name are both listed with the same new name.
std::vector<std::pair<platform::Uuid, std::string>> QueueJobResumer::renames(
    const std::map<std::string, std::string>& map, const std::vector<ResumedEditorTrack>& tracks) {
  std::vector<std::pair<platform::Uuid, std::string>> result;
  for (const ResumedEditorTrack& track : tracks) {
    const auto found = map.find(track.sourceName);
    if (found != map.end()) result.emplace_back(track.id, found->second);
  }
  return result;
}

std::vector<std::pair<platform::Uuid, RouteOutput>> QueueJobResumer::routes(
    const QueueJobResumption& resumption, const std::vector<ResumedEditorTrack>& tracks) {
  std::vector<std::pair<platform::Uuid, RouteOutput>> result;
  const auto& byName = resumption.routesByTrackName;
  if (byName.empty()) return result;
  for (const ResumedEditorTrack& track : tracks) {
    auto found = byName.find(track.name);
    // The shown name goes first because a renamed track may be stored under its new name. A track
    // loaded as "Audio 1" and now called "Kick" takes the route of "Kick", and that of "Audio 1"
    // only if "Kick" has none.
    if (found == byName.end()) found = byName.find(track.sourceName);
    if (found != byName.end()) result.emplace_back(track.id, found->second);
  }
  return result;
}

std::vector<orvin::editor::TrackPlacement> QueueJobResumer::placements(const QueueJobResumption& resumption) {
  std::vector<orvin::editor::TrackPlacement> result;
  for (const Instrument& instrument : resumption.tracks) {
    if (instrument.filePath.empty()) continue;
    orvin::editor::ClipPlacement clip;
    // Each call makes fresh ids, so placing the same job twice doesn't repeat a clip id.
    clip.id = platform::Uuid::random();
    clip.fileURL = instrument.filePath;
    result.push_back({instrument.name, {instrument.type, instrument.colorArgb}, {clip}});
  }
  return result;
}

void QueueJobResumer::applyRenames(const QueueJob& job) {
  const auto map = renameMap(job);
  if (map.empty()) return;
  // The list of renames is complete before the first renameTrack call, so renaming can't disturb
  // the tracks being walked.
  for (const auto& [id, name] : renames(map, targets_.editorTracks())) targets_.renameTrack(id, name);
}

void QueueJobResumer::restoreRoutes(const QueueJobResumption& resumption) {
  for (const auto& [id, route] : routes(resumption, targets_.editorTracks())) targets_.selectRoute(id, route);
}

// A field the job didn't store leaves the screen's current value alone. The anchor is the
// exception: it is passed on even when absent.
void QueueJobResumer::restoreImportFields(const QueueJobResumption& resumption) {
  if (resumption.importType) targets_.setImportType(*resumption.importType);
  if (resumption.placeTracksType) targets_.setPlaceTracksType(*resumption.placeTracksType);
  if (resumption.spotPosition) targets_.setSpotPosition(*resumption.spotPosition);
  if (resumption.sessionFileName) targets_.setSessionFileName(*resumption.sessionFileName);
  targets_.restorePlacementAnchor(resumption.placementAnchorName);
}

QCoro::Task<QueueJobResumer::Outcome> QueueJobResumer::restoreWithOutcome(QueueJobResumption resumption, QueueJob job) {
  using Kind = Outcome::Kind;
  // Raised before anything is checked, so even a restore that then finds nothing to reopen
  // supersedes one still waiting.
  const std::uint64_t mine = ++*generation_;
  // This copy keeps the counter alive in the coroutine's frame. The resumer may be destroyed
  // during a wait, and reading the member afterwards would then touch freed memory, so
  // superseded() must be asked before targets_ or another member is used.
  const std::shared_ptr<std::uint64_t> generation = generation_;
  const auto superseded = [&] { return *generation != mine; };
  switch (resumption.screen) {
    case AppState::exportScreen:
      if (!resumption.exportData) co_return Outcome{Kind::failed, std::string(kNothingToRestore)};
      targets_.restoreExport(*resumption.exportData);
      co_return Outcome{};
    case AppState::organize: {
      if (!resumption.sessionToOpen) co_return Outcome{Kind::failed, std::string(kNothingToRestore)};
      std::optional<std::string> failure;
      try {
        failure = co_await targets_.openSession(*resumption.sessionToOpen, AppState::organize);
      } catch (const platform::CancellationError&) {
        // The loader was given other work, so nothing is written and the result counts as
        // superseded, not as a failure with a reason.
        co_return Outcome{Kind::superseded, {}};
      }
      if (superseded()) co_return Outcome{Kind::superseded, {}};
      // A session that did not open leaves no tracks to rename or route; the screen's fields still
      // come back, but the job stays queued with the reason.
      applyRenames(job);
      // Must follow applyRenames: the tracks are read again here, so routes stored under the new
      // names can match.
      restoreRoutes(resumption);
      restoreImportFields(resumption);
      if (failure) co_return Outcome{Kind::failed, *failure};
      co_return Outcome{};
    }
    case AppState::import: {
      std::vector<orvin::editor::TrackPlacement> tracks = placements(resumption);
      if (superseded()) co_return Outcome{Kind::superseded, {}};
      // With no files to place, no empty edit is added to the undo history.
      if (!tracks.empty()) co_await targets_.addTracks(std::move(tracks));
      if (superseded()) co_return Outcome{Kind::superseded, {}};
      restoreRoutes(resumption);
      restoreImportFields(resumption);
      co_return Outcome{};
    }
    case AppState::dashboard:
    case AppState::processing:
      break;
  }
  co_return Outcome{Kind::failed, std::string(kNothingToRestore)};
}

QCoro::Task<bool> QueueJobResumer::restore(QueueJobResumption resumption, QueueJob job) {
  // Copied first because the job is moved into the next call, and the log lines below still need
  // its id. After the wait only locals are used, so a destroyed resumer does no harm here.
  const platform::Uuid id = job.id;
  const Outcome outcome = co_await restoreWithOutcome(std::move(resumption), std::move(job));
  switch (outcome.kind) {
    case Outcome::Kind::restored:
      co_return true;
    case Outcome::Kind::superseded:
      resumeLog().notice("Reopening job {} was superseded by another", id.text());
      co_return false;
    case Outcome::Kind::failed:
      resumeLog().notice("Reopening job {} failed: {}", id.text(), outcome.reason);
      co_return false;
  }
  co_return false;
}

}  // namespace orvin2
