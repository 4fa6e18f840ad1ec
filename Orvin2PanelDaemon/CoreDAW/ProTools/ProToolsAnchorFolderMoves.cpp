/*
 * Reorders tracks in Pro Tools by way of a temporary basic folder. For each planned move, perform
 * creates the folder beside the move's anchor track, moves the group into it, moves the group out
 * through the exit (the enclosing folder or the top level) and deletes the folder. The parents are
 * read back after both gestures, and the next step is taken on what that reading shows, not on the
 * gesture having run. The folder is deleted only once a fresh track list shows it empty, so that
 * no track goes with it. Most failures end in the log; a folder left holding tracks also adds a
 * warning for the caller.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsAnchorFolderMoves.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include <fmt/format.h>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackDeletion.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Text/Joined.h"
#include "VardaProToolsKit/Session/SessionReadFailure.h"

namespace orvin2 {

namespace pt = varda::protools;

namespace {

// For log texts: a track at the top level has an empty parent name, which would print as nothing
// between the quotes.
std::string anchorMovesPlace(const std::string& folder) { return folder.empty() ? "the top level" : folder; }

}  // namespace

// The window operations, automator and gate are kept as plain pointers, so they must outlive this
// object; the client is shared and kept alive by it.
ProToolsAnchorFolderMoves::ProToolsAnchorFolderMoves(std::shared_ptr<pt::PTSLClient> ptsl, DAWWindowOps& windowOps,
                                                     AXUIAutomator& automator, WorkstationGate* workstationGate)
    : ptsl_(ptsl),
      windowOps_(&windowOps),
      automator_(&automator),
      workstationGate_(workstationGate),
      gesture_(ptsl, windowOps, automator, workstationGate),
      membership_(ptsl, automator.sleeper()) {}

std::vector<std::string> ProToolsAnchorFolderMoves::members(const std::vector<pt::Track>& tracks,
                                                           std::string_view folder) {
  std::vector<std::string> names;
  for (const pt::Track& track : tracks) {
    // Compares the direct parent only: a track in a subfolder is not listed, but the subfolder
    // itself is, so a folder with nested contents still counts as occupied.
    if (track.parent == folder) names.push_back(track.name);
  }
  return names;
}

// Returns the names in the group's order and each one once. Callers compare the result's size with
// the group's to see whether all arrived, which works only for a group of distinct names. A name
// missing from the reading counts as not inside.
std::vector<std::string> ProToolsAnchorFolderMoves::inside(const std::vector<std::string>& group,
                                                          const ProToolsFolderMembership::ParentMap& reading,
                                                          const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : group) {
    const auto found = reading.find(name);
    if (found != reading.end() && found->second == folder &&
        std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(name);
    }
  }
  return names;
}

// Returns the number of moves attempted, whether or not they succeeded. `expected` is rewritten
// only for the top level; for a folder it serves just as the starting order.
int ProToolsAnchorFolderMoves::reorder(const TrackReorderPlan::Container& container,
                                       std::vector<std::string>& expected, std::vector<std::string>& warnings,
                                       std::stop_token stop) const {
  if (!container.folder.empty()) {
    // "Move to" a folder puts the group at the folder's end, so a folder is rebuilt by re-appending.
    const std::vector<std::vector<std::string>> groups = TrackReorderPlan::appends(container.current, container.desired);
    std::vector<std::string> written;
    for (const auto& group : groups) written.push_back(platform::joined(group, ", "));
    Log::automation().notice("reorder: '{}' re-appends {} group(s) at its end [{}]", container.folder, groups.size(),
                             platform::joined(written, " | "));
    std::vector<TrackReorderPlan::Move> moves;
    for (const auto& group : groups) {
      // Anchoring on the group's own last track puts the temporary folder next to the group. For
      // the group A, C the folder is created after C, and leaving through the container's name
      // then appends both at its end.
      if (!group.empty()) moves.push_back(TrackReorderPlan::Move{.group = group, .anchor = group.back(), .moveAbove = false});
    }
    execute(moves, expected, container.folder, warnings, stop);
    return static_cast<int>(moves.size());
  }
  const std::vector<TrackReorderPlan::Move> moves = TrackReorderPlan::moves(container.current, container.desired);
  expected = execute(moves, std::move(expected), ProToolsGroupMoveGesture::kTopEntry, warnings, stop);
  return static_cast<int>(moves.size());
}

std::vector<std::string> ProToolsAnchorFolderMoves::execute(const std::vector<TrackReorderPlan::Move>& moves,
                                                            std::vector<std::string> startingOrder,
                                                            std::string_view exit, std::vector<std::string>& warnings,
                                                            std::stop_token stop) const {
  std::vector<std::string> order = std::move(startingOrder);
  for (const TrackReorderPlan::Move& move : moves) {
    Log::automation().notice("reorder: moving [{}] {} '{}', leaving through '{}'", platform::joined(move.group, " | "),
                             move.moveAbove ? "above" : "below", move.anchor, exit);
    const auto started = automator_->sleeper().now();
    // Tells the gesture whether the group's leader heads the whole order. With the order A, B, C
    // it is true for a group starting with A and false for one starting with B. Empty lists are
    // tested first because front() needs an element.
    const bool leaderIsFirstTrack = !order.empty() && !move.group.empty() && order.front() == move.group.front();
    perform(move, leaderIsFirstTrack, exit, warnings, stop);
    Log::automation().notice(
        "reorder: move took {}ms",
        std::chrono::duration_cast<std::chrono::milliseconds>(automator_->sleeper().now() - started).count());
    // perform reports no result, so the order carried to the next move is the planned one, not one
    // read from the session.
    order = TrackReorderPlan::applying({move}, std::move(order));
  }
  return order;
}

// Returns the name the folder really has in the session, as the moves and the deletion address it
// by name. Anything thrown on the way is caught and ends as no name, on which perform stops before
// moving a track.
std::optional<std::string> ProToolsAnchorFolderMoves::createAnchor(const TrackReorderPlan::Move& move,
                                                                   std::stop_token stop) const {
  std::vector<std::string> created;
  try {
    created = ptsl_->createTracks(1, std::string(kAnchorName), pt::PTSLTrackFormat::mono,
                                  pt::PTSLNewTrackType::basicFolder, pt::PTSLTrackTimebase::samples,
                                  move.moveAbove ? pt::PTSLTrackInsertionPoint::before
                                                 : pt::PTSLTrackInsertionPoint::after,
                                  move.anchor, stop);
  } catch (...) {
    Log::automation().error("reorder: couldn't create the anchor folder: {}",
                            varda::protools::describeError(std::current_exception()));
    return std::nullopt;
  }
  // The returned name is used in place of kAnchorName, since the session may have given the folder
  // a different spelling.
  if (created.size() == 1 && !created.front().empty()) return created.front();

  // No name came back: the new folder stands right beside the anchor track.
  try {
    const std::vector<pt::Track> tracks = ptsl_->getTrackList(stop);
    const auto anchor = std::find_if(tracks.begin(), tracks.end(),
                                     [&](const pt::Track& track) { return track.name == move.anchor; });
    if (anchor != tracks.end()) {
      const auto index = anchor - tracks.begin();
      // With the anchor at index 4, a folder created above it stands at 3 and one created below it
      // at 5. The range check covers an anchor at either end of the list; the type and name prefix
      // keep an ordinary neighbouring track from being taken for the folder.
      const auto besideIndex = move.moveAbove ? index - 1 : index + 1;
      if (besideIndex >= 0 && besideIndex < static_cast<std::ptrdiff_t>(tracks.size())) {
        const pt::Track& beside = tracks[static_cast<std::size_t>(besideIndex)];
        if (beside.type == pt::TrackType::basicFolder && beside.name.starts_with(kAnchorName)) return beside.name;
      }
    }
  } catch (...) {
  }
  Log::automation().error("reorder: the anchor folder's name did not come back ({} name(s)) — not moving [{}]",
                          created.size(), platform::joined(move.group, " | "));
  return std::nullopt;
}

// Needs a non-empty group, as its first name leads the gesture. No value means that the parents
// could not be read; a value may still show members inside, so the caller has to test it again
// with inside().
std::optional<ProToolsFolderMembership::ParentMap> ProToolsAnchorFolderMoves::moveOut(
    const std::vector<std::string>& group, const std::string& folder, std::string_view exit,
    std::stop_token stop) const {
  gesture_.moveSelection(group, group.front(), false, exit, stop);
  return membership_.parents(
      group, [&](const ProToolsFolderMembership::ParentMap& map) { return inside(group, map, folder).empty(); }, stop);
}

void ProToolsAnchorFolderMoves::perform(const TrackReorderPlan::Move& move, bool leaderIsFirstTrack,
                                        std::string_view exit, std::vector<std::string>& warnings,
                                        std::stop_token stop) const {
  if (move.group.empty()) return;
  const std::vector<std::string>& group = move.group;
  const std::string& leader = group.front();
  // The top level is a menu entry for the gesture but an empty parent name in a reading, so the
  // exit is translated before the two are compared.
  const std::string expectedParent = exit == ProToolsGroupMoveGesture::kTopEntry ? std::string() : std::string(exit);

  const std::optional<std::string> anchor = createAnchor(move, stop);
  if (!anchor) return;

  // In: every member must arrive.
  gesture_.moveSelection(group, leader, leaderIsFirstTrack, *anchor, stop);
  const auto movedIn = membership_.parents(
      group,
      [&](const ProToolsFolderMembership::ParentMap& map) { return inside(group, map, *anchor).size() == group.size(); },
      stop);
  // A reading without the leader is treated like no reading: where the tracks are is then unknown,
  // and neither moving out nor deleting can be decided on it.
  if (!movedIn || !movedIn->contains(leader)) {
    Log::automation().error("reorder: couldn't read the track list after the move-in — leaving the folder untouched");
    return;
  }
  const std::vector<std::string> arrived = inside(group, *movedIn, *anchor);
  if (arrived.size() != group.size()) {
    Log::automation().error("reorder: '{}' did not land in '{}' — undoing this move", leader, *anchor);
    // Whatever did go in comes out before the folder may go.
    if (!arrived.empty() && !moveOut(arrived, *anchor, exit, stop)) {
      Log::automation().error(
          "reorder: couldn't read the track list after the move-out — leaving the folder untouched");
      return;
    }
    deleteFolderIfEmpty(*anchor, warnings, stop);
    return;
  }

  // Out: every member must leave; a second try moves those still inside.
  std::optional<ProToolsFolderMembership::ParentMap> movedOut = moveOut(group, *anchor, exit, stop);
  if (movedOut) {
    if (const std::vector<std::string> still = inside(group, *movedOut, *anchor); !still.empty()) {
      Log::automation().notice("reorder: group still inside the folder — retrying 'Move to → {}' once", exit);
      if (auto retried = moveOut(still, *anchor, exit, stop)) {
        // The second reading covers only the names that were retried, so it is laid over the
        // first. If A left at once and B on the retry, A keeps its first parent and B gets the new
        // one.
        for (auto& [name, parent] : *retried) (*movedOut)[name] = std::move(parent);
      } else {
        // Dropping the first reading sends a failed second read down the same path as a failed
        // first one; the older parents no longer describe the retried tracks.
        movedOut.reset();
      }
    }
  }
  if (!movedOut) {
    Log::automation().error("reorder: couldn't read the track list after the move-out — leaving the folder untouched");
    return;
  }
  if (const std::vector<std::string> still = inside(group, *movedOut, *anchor); !still.empty()) {
    Log::automation().error(
        "reorder: the group is stuck inside '{}' — NOT deleting the folder; drag the tracks out and delete it by hand",
        *anchor);
    // The caller gets a warning here because the folder stays in the session with the user's
    // tracks in it, which the user has to resolve by hand.
    warnings.push_back(fmt::format(fmt::runtime(kFolderLeftWarning), *anchor, platform::joined(still, ", ")));
    return;
  }
  for (const std::string& name : group) {
    const auto found = movedOut->find(name);
    // Landing in an unexpected place is logged and does not stop the deletion: the group has left
    // the folder by now. A name absent from the reading is passed over.
    if (found != movedOut->end() && found->second != expectedParent) {
      Log::automation().error("reorder: the group left '{}' but landed in '{}' instead of '{}'", *anchor,
                              anchorMovesPlace(found->second), anchorMovesPlace(expectedParent));
    }
  }
  deleteFolderIfEmpty(*anchor, warnings, stop);
}

// True means that no track of this name is left to remove, false that the folder was left or its
// deletion failed.
bool ProToolsAnchorFolderMoves::deleteFolderIfEmpty(const std::string& name, std::vector<std::string>& warnings,
                                                    std::stop_token stop) const {
  std::vector<pt::Track> tracks;
  try {
    // Read anew because the earlier readings cover only the moved group, while other tracks may
    // have been put into the folder as well.
    tracks = ptsl_->getTrackList(stop);
  } catch (...) {
    Log::automation().error("reorder: couldn't read the track list before deleting '{}' — leaving it: {}", name,
                            varda::protools::describeError(std::current_exception()));
    return false;
  }
  const auto named = std::count_if(tracks.begin(), tracks.end(), [&](const pt::Track& track) { return track.name == name; });
  // Already gone counts as done. Past this line at least one track has the name, so the search
  // below finds one and can be dereferenced.
  if (named == 0) return true;
  // Deletion goes by name: it must name this one basic folder and nothing else.
  const auto folder = std::find_if(tracks.begin(), tracks.end(), [&](const pt::Track& track) { return track.name == name; });
  if (named > 1 || folder->type != pt::TrackType::basicFolder) {
    Log::automation().error("reorder: NOT deleting '{}': {} track(s) bear that name, the first of type {}", name, named,
                            static_cast<int>(folder->type));
    return false;
  }
  if (const std::vector<std::string> held = members(tracks, name); !held.empty()) {
    Log::automation().error("reorder: NOT deleting '{}': it still holds [{}]", name, platform::joined(held, " | "));
    warnings.push_back(fmt::format(fmt::runtime(kFolderLeftWarning), name, platform::joined(held, ", ")));
    return false;
  }
  try {
    ProToolsTrackDeletion(ptsl_, *windowOps_, *automator_, workstationGate_).deleteNamed({name}, stop);
  } catch (...) {
    Log::automation().error("reorder: the anchor folder '{}' is still in the session: {}", name,
                            varda::protools::describeError(std::current_exception()));
    return false;
  }
  return true;
}

}  // namespace orvin2
