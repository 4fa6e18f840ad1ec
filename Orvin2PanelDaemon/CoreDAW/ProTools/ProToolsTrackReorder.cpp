/*
 * Orders the session's tracks container by container, or moves a group into one folder, and judges
 * the result from a track list read after the gestures. Reordering keeps two pieces of running
 * state, the latest track list and the containers still out of order, and each pass works from
 * them and then refreshes both. The gesture preparation has to succeed before any track is moved;
 * a refusal ends the call with its text as a warning. The names and parent folders recorded before
 * the first pass are what the final checks for missing and misplaced tracks compare against.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackReorder.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "Orvin2Shared/ProTools/ProToolsAppIdentity.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsAnchorFolderMoves.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsFolderMembership.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsGroupMoveGesture.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/TrackReorderPlan.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Text/Joined.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {

namespace pt = varda::protools;

namespace {

std::vector<std::string> trackReorderNames(const std::vector<pt::Track>& tracks) {
  std::vector<std::string> names;
  names.reserve(tracks.size());
  for (const pt::Track& track : tracks) names.push_back(track.name);
  return names;
}

// The track list, or nothing when it cannot be read.
std::optional<std::vector<pt::Track>> trackReorderRead(pt::PTSLClient& ptsl, std::stop_token stop) {
  // Whatever the read throws becomes an empty result, so callers deal with one kind of failure and
  // decide for themselves whether to give up or keep an older list.
  try {
    return ptsl.getTrackList(stop);
  } catch (...) {
    return std::nullopt;
  }
}

// The start time must come from this same clock, because the difference of readings from two
// clocks means nothing.
long long trackReorderElapsedMs(platform::Sleeper& clock, platform::Clock::TimePoint since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - since).count();
}

}  // namespace

ProToolsTrackReorder::ProToolsTrackReorder(std::shared_ptr<pt::PTSLClient> ptsl, DAWWindowOps& windowOps,
                                           AXUIAutomator& automator, WorkstationGate* workstationGate)
    : ptsl_(std::move(ptsl)), windowOps_(&windowOps), automator_(&automator), workstationGate_(workstationGate) {}

std::vector<std::string> ProToolsTrackReorder::reorder(const std::vector<std::string>& desired,
                                                       std::stop_token stop) const {
  return reorderCounting(desired, stop).warnings;
}

void ProToolsTrackReorder::clearLeftoverAnchors(std::vector<pt::Track>& tracks, std::vector<std::string>& warnings,
                                                std::stop_token stop) const {
  const std::string anchorName(ProToolsAnchorFolderMoves::kAnchorName);
  // Both name and type must match, so an audio track that happens to carry the anchor's name does
  // not trigger the cleanup. Without a match the function returns before any deletion or second
  // read.
  const bool leftover = std::any_of(tracks.begin(), tracks.end(), [&](const pt::Track& track) {
    return track.name == anchorName && track.type == pt::TrackType::basicFolder;
  });
  if (!leftover) return;
  Log::automation().notice("reorder: deleting a leftover '{}' folder from a previous run", anchorName);
  const ProToolsAnchorFolderMoves moves(ptsl_, *windowOps_, *automator_, workstationGate_);
  // A folder of that name that holds tracks may be the user's, or one whose tracks a run could not
  // move out: it stays, and the user is told.
  moves.deleteFolderIfEmpty(anchorName, warnings, stop);
  // The deletion makes the caller's list out of date, so it is replaced here. If the second read
  // fails the earlier list stays, and it may still show the deleted folder.
  if (auto again = trackReorderRead(*ptsl_, stop)) tracks = std::move(*again);
}

ProToolsTrackReorder::Outcome ProToolsTrackReorder::reorderCounting(const std::vector<std::string>& desired,
                                                                     std::stop_token stop) const {
  Outcome outcome;
  if (desired.size() < 2) return outcome;
  std::optional<std::vector<pt::Track>> tracks = trackReorderRead(*ptsl_, stop);
  if (!tracks) {
    Log::automation().error("reorder: couldn't read the track list — leaving the session alone");
    outcome.warnings.emplace_back(kNoTrackListWarning);
    return outcome;
  }
  clearLeftoverAnchors(*tracks, outcome.warnings, stop);

  // Worked out after the cleanup, so that the plan starts from the list without the leftover
  // folder. An empty result ends the call before the workstation is prepared for gestures.
  std::vector<TrackReorderPlan::Container> open = ProToolsFolderMembership::unsatisfiedContainers(*tracks, desired);
  if (open.empty()) {
    Log::automation().notice("reorder: Pro Tools already matches the editor's order");
    return outcome;
  }
  // Used only to get the workstation ready; the moves themselves go through the anchor-folder
  // object created below.
  const ProToolsGroupMoveGesture gesture(ptsl_, *windowOps_, *automator_, workstationGate_);
  if (std::optional<std::string> refused = gesture.prepareForGestures(kOrderFeature, stop)) {
    outcome.warnings.push_back(std::move(*refused));
    return outcome;
  }

  platform::Sleeper& clock = automator_->sleeper();
  const auto started = clock.now();
  // These snapshots must be taken before the first pass, since `tracks` is overwritten after each
  // one and the starting state could not be recovered later.
  std::set<std::string> namesAtStart;
  std::map<std::string, std::string> parentsAtStart;
  for (const pt::Track& track : *tracks) {
    namesAtStart.insert(track.name);
    parentsAtStart.emplace(track.name, track.parent);  // the first occurrence counts
  }
  const ProToolsAnchorFolderMoves moves(ptsl_, *windowOps_, *automator_, workstationGate_);
  const auto pass = [&] {
    // One list of expected names, rebuilt from the latest reading, is handed from container to
    // container within a pass.
    std::vector<std::string> expected = trackReorderNames(*tracks);
    for (const TrackReorderPlan::Container& container : open) {
      outcome.moves += moves.reorder(container, expected, outcome.warnings, stop);
    }
    // When this read fails, `tracks` keeps the reading from before the pass, so the same
    // containers come out as unsatisfied again. An unread result therefore leads to the retry, or
    // after the second pass to the order warning, and never counts as success.
    if (auto after = trackReorderRead(*ptsl_, stop)) tracks = std::move(after);
    open = ProToolsFolderMembership::unsatisfiedContainers(*tracks, desired);
  };
  pass();
  if (!open.empty()) {
    Log::automation().notice("reorder: order still wrong in {} container(s) after the first pass — retrying once",
                             open.size());
    // The second pass plans only the containers still wrong in the new reading, and its moves add
    // to the same count. There is no third pass.
    pass();
  }

  // Tracks gone.
  const std::set<std::string> wanted(desired.begin(), desired.end());
  std::set<std::string> present;
  for (const pt::Track& track : *tracks) present.insert(track.name);
  std::vector<std::string> gone;
  // A name counts as gone only if it was wanted, existed at the start and is absent now. With
  // Kick, Snare and Pad wanted, Kick and Snare there at the start and only Kick left, Snare is
  // reported; Pad is not, because the session never had it.
  for (const std::string& name : namesAtStart) {
    if (wanted.contains(name) && !present.contains(name)) gone.push_back(name);
  }
  if (!gone.empty()) {
    // The set yields names in byte order; the canonical comparison makes composed and decomposed
    // spellings of the same accented letter sort alike in the warning.
    std::sort(gone.begin(), gone.end(), [](const std::string& a, const std::string& b) {
      return platform::Normalization::compareCanonically(a, b) < 0;
    });
    Log::automation().error("reorder: {} track(s) are GONE from the session after the reorder [{}]", gone.size(),
                            platform::joined(gone, " | "));
    outcome.warnings.push_back(std::string(kMissingWarningPrefix) + platform::joined(gone, ", "));
  }

  // Tracks in another folder than at the start.
  std::vector<std::string> moved;
  // Tracks that were not wanted, or that were absent at the start, are skipped. An empty parent
  // stands for the top level: Vox with no parent at the start and Drums as its parent now gives
  // "Vox → Drums".
  for (const pt::Track& track : *tracks) {
    const auto before = parentsAtStart.find(track.name);
    if (!wanted.contains(track.name) || before == parentsAtStart.end() || before->second == track.parent) continue;
    moved.push_back(track.name + " → " + (track.parent.empty() ? std::string("top level") : track.parent));
  }
  if (!moved.empty()) {
    Log::automation().error("reorder: {} track(s) changed folder during the reorder [{}]", moved.size(),
                            platform::joined(moved, " | "));
    outcome.warnings.push_back(std::string(kWrongFolderWarningPrefix) + platform::joined(moved, ", "));
  }

  // A wanted track in another folder than before is out of the place the editor shows, even when
  // every container's own order is right (a track stuck in a temporary folder, say).
  if (!open.empty() || !moved.empty()) {
    Log::automation().error("reorder: order still wrong after the retry — current=[{}]",
                            platform::joined(trackReorderNames(*tracks), " | "));
    outcome.warnings.emplace_back(kOrderWrongWarning);
  } else {
    Log::automation().notice("reorder: Pro Tools now matches the editor's order — {} move(s) in {}ms", outcome.moves,
                             trackReorderElapsedMs(clock, started));
  }
  // Reached only after the passes have run; the early returns above leave without changing the
  // focus here.
  if (automator_->identity().isUserFacingSurface()) {
    automator_->identity().returnFocusToThisApp(std::chrono::milliseconds(0));
  }
  return outcome;
}

std::vector<std::string> ProToolsTrackReorder::place(const std::vector<std::string>& tracks, const std::string& folder,
                                                     std::stop_token stop) const {
  // This check has to precede front(), which is undefined on an empty vector.
  if (tracks.empty()) return {};
  const std::string& leader = tracks.front();
  const std::optional<std::vector<pt::Track>> list = trackReorderRead(*ptsl_, stop);
  if (!list) {
    Log::automation().error("place: couldn't read the track list — not moving [{}] into '{}'",
                            platform::joined(tracks, " | "), folder);
    return {std::string(kPlacementNoTrackListWarning)};
  }
  const ProToolsGroupMoveGesture gesture(ptsl_, *windowOps_, *automator_, workstationGate_);
  if (std::optional<std::string> refused = gesture.prepareForGestures(kPlacementFeature, stop)) return {*refused};

  Log::automation().notice("place: moving [{}] into '{}'", platform::joined(tracks, " | "), folder);
  platform::Sleeper& clock = automator_->sleeper();
  const auto started = clock.now();
  // Taken from the list read before the move, as the gesture needs to know where the leader stands
  // beforehand. An empty list gives false.
  const bool leaderIsFirstTrack = !list->empty() && list->front().name == leader;
  gesture.moveSelection(tracks, leader, leaderIsFirstTrack, folder, stop);

  const ProToolsFolderMembership membership(ptsl_, clock);
  // The condition holds once every track is listed with exactly this folder as its parent. A
  // reading can come back without meeting it, so each track is checked again below.
  const auto reading = membership.parents(
      tracks,
      [&](const ProToolsFolderMembership::ParentMap& map) {
        return std::all_of(tracks.begin(), tracks.end(), [&](const std::string& name) {
          const auto found = map.find(name);
          return found != map.end() && found->second == folder;
        });
      },
      stop);
  // With no reading at all nothing is known about any single track, so one warning covers the
  // whole group instead of one per track.
  if (!reading) {
    Log::automation().error("place: couldn't read the track list after the move into '{}'", folder);
    return {std::string(kPlacementUnverifiedPrefix) + folder + "”"};
  }
  std::vector<std::string> warnings;
  std::vector<std::string> where;
  // For tracks A, B and C going into Drums, a reading with A in Drums, B without a parent and C
  // not listed gives warnings for B and C, while the log shows "B→top level | C→missing". Warnings
  // follow the order of `tracks`, and the user's text leaves out where a track ended up.
  for (const std::string& name : tracks) {
    const auto found = reading->find(name);
    if (found != reading->end() && found->second == folder) continue;
    where.push_back(name + "→" +
                    (found == reading->end() ? std::string("missing")
                                             : found->second.empty() ? std::string("top level") : found->second));
    warnings.push_back(fmt::format(fmt::runtime(kNotPlacedWarning), name, folder));
  }
  if (warnings.empty()) {
    Log::automation().notice("place: [{}] now inside '{}' in {}ms", platform::joined(tracks, " | "), folder,
                             trackReorderElapsedMs(clock, started));
    return {};
  }
  Log::automation().error("place: {} of {} track(s) did not land in '{}' [{}]", warnings.size(), tracks.size(), folder,
                          platform::joined(where, " | "));
  return warnings;
}

}  // namespace orvin2
