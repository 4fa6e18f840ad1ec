/*
 * Turns a flat track list with parent names into an ordered folder outline, then answers the track
 * column's questions from it. trackOutline records each row's descendants at all depths, and the
 * search, folder and reveal rules rely on those lists instead of walking the tree again. A click
 * first changes the plain set of names and then goes through draftSelectionExpandingFolders, which
 * compares it with the previous set.
 */
#include "Orvin2PanelUI/Screens/Export/TrackOutline.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "Orvin2PanelUI/Screens/Export/ExportNameRules.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/LocalizedOrder.h"

namespace orvin2 {

using varda::protools::Track;

bool TrackOutlineRow::isFolder() const { return isFolderTrack(track); }

namespace {

// Holds the state of one depth-first walk. The children map has to be complete before the first
// visit, and its pointers refer to the caller's track vector, which must stay unchanged meanwhile.
struct OutlineBuilder {
  std::map<std::string, std::vector<const Track*>> children;
  std::unordered_set<std::string> seen;
  std::vector<TrackOutlineRow> rows;

  // Adds the row for a track and its subtree, and returns the names below it for the parent to
  // append to its own. A lower-cased name met before returns nothing, which keeps one row per name
  // and ends any recursion.
  std::vector<std::string> visit(const Track& track, int depth) {
    const auto key = exportLowered(track.name);
    if (!seen.insert(key).second) return {};
    // An index, not a reference: the recursive calls push more rows, and a reallocation would
    // leave a reference dangling.
    const auto rowIndex = rows.size();
    rows.push_back(TrackOutlineRow{track, depth, {}});
    std::vector<std::string> names;
    if (auto found = children.find(key); found != children.end()) {
      for (const Track* child : found->second) {
        // Added before the visit so a child precedes its own subtree. "Drums" holding "Kick" and a
        // folder "Sub" with "Snare" gets Kick, Sub, Snare. A child whose name already has a row is
        // still listed here.
        names.push_back(child->name);
        auto below = visit(*child, depth + 1);
        names.insert(names.end(), below.begin(), below.end());
      }
    }
    rows[rowIndex].descendants = names;
    return names;
  }
};

}  // namespace

std::vector<TrackOutlineRow> trackOutline(const std::vector<Track>& tracks) {
  // Collected in a pass of its own because a child may come before its folder in the session
  // order.
  std::unordered_set<std::string> folderKeys;
  for (const auto& track : tracks) {
    if (isFolderTrack(track)) folderKeys.insert(exportLowered(track.name));
  }
  OutlineBuilder builder;
  std::vector<const Track*> topLevel;
  for (const auto& track : tracks) {
    const auto parent = exportLowered(track.parent);
    // A track goes to the top level when its parent is empty, isn't a folder in this list, or is
    // the track's own name.
    if (!parent.empty() && folderKeys.contains(parent) && parent != exportLowered(track.name)) {
      builder.children[parent].push_back(&track);
    } else {
      topLevel.push_back(&track);
    }
  }
  for (const Track* track : topLevel) builder.visit(*track, 0);
  // Folders in a circle are each other's children, so none is top level and the walk misses them
  // and whatever hangs below them. This pass gives them rows without descendants, so no track name
  // is lost.
  for (const auto& track : tracks) {
    if (builder.seen.insert(exportLowered(track.name)).second) {
      builder.rows.push_back(TrackOutlineRow{track, 0, {}});
    }
  }
  return builder.rows;
}

std::vector<Track> draftTracks(const std::vector<Track>& sessionTracks, TrackVisibility visibility) {
  // Without this check, active would offer an empty column for a session whose tracks are all
  // hidden.
  const bool anyVisible = std::any_of(sessionTracks.begin(), sessionTracks.end(), [](const Track& t) { return !t.isHidden; });
  if (!anyVisible) return sessionTracks;
  std::vector<Track> offered;
  for (const auto& track : sessionTracks) {
    const bool keep = visibility == TrackVisibility::all || (visibility == TrackVisibility::active && !track.isHidden) ||
                      (visibility == TrackVisibility::hidden && track.isHidden);
    if (keep) offered.push_back(track);
  }
  return offered;
}

std::vector<TrackOutlineRow> outlineMatching(const std::vector<TrackOutlineRow>& rows, std::string_view query) {
  const auto trimmed = platform::CharacterSet::whitespacesAndNewlines().trim(query);
  if (trimmed.empty()) return rows;
  const auto& order = platform::LocalizedOrder::shared();
  // Filled in two passes: hits with their subtrees, then the folders above. With "Drums" holding
  // "Kick" and "Snare", "kick" keeps Drums and Kick, while "drums" keeps all three.
  std::unordered_set<std::string> kept;
  for (const auto& row : rows) {
    if (!order.contains(row.track.name, trimmed)) continue;
    kept.insert(exportLowered(row.track.name));
    for (const auto& name : row.descendants) kept.insert(exportLowered(name));
  }
  if (kept.empty()) return {};
  for (const auto& row : rows) {
    if (!row.isFolder()) continue;
    // Descendants include all depths, so an outer folder sees a deep hit directly and the order of
    // the rows doesn't matter.
    const bool holdsKept = std::any_of(row.descendants.begin(), row.descendants.end(),
                                       [&](const std::string& name) { return kept.contains(exportLowered(name)); });
    if (holdsKept) kept.insert(exportLowered(row.track.name));
  }
  std::vector<TrackOutlineRow> result;
  for (const auto& row : rows) {
    if (kept.contains(exportLowered(row.track.name))) result.push_back(row);
  }
  return result;
}

// Acts only on folders whose own pick changed. Unpicking "Kick" under a picked "Drums" therefore
// leaves Drums and its other tracks picked, while newly picking Drums adds them all.
TrackNameSet draftSelectionExpandingFolders(const TrackNameSet& next, const TrackNameSet& previous,
                                            const std::vector<TrackOutlineRow>& outline) {
  TrackNameSet result = next;
  for (const auto& row : outline) {
    if (!row.isFolder() || row.descendants.empty()) continue;
    const bool was = previous.contains(row.track.name);
    // Read from next, not from the growing result: a nested folder brought in by its parent isn't
    // a change of its own, and its tracks are already among the parent's descendants.
    const bool is = next.contains(row.track.name);
    if (was && !is) {
      for (const auto& name : row.descendants) result.erase(name);
    } else if (!was && is) {
      result.insert(row.descendants.begin(), row.descendants.end());
    }
  }
  return result;
}

TrackNameSet selectionRevealingHidden(const TrackNameSet& picked, const std::vector<Track>& tracks,
                                      const std::vector<TrackOutlineRow>& outline) {
  TrackNameSet hidden;
  bool anyVisible = false;
  bool everyVisiblePicked = true;
  for (const auto& track : tracks) {
    if (track.isHidden) {
      hidden.insert(track.name);
    } else {
      anyVisible = true;
      if (!picked.contains(track.name)) everyVisiblePicked = false;
    }
  }
  if (hidden.empty()) return picked;
  TrackNameSet result = picked;
  // everyVisiblePicked starts true and stays so when no track is visible; anyVisible stops that
  // case from picking the whole session. With "Kick" and "Snare" visible and both picked, a hidden
  // "Pad" joins them.
  if (anyVisible && everyVisiblePicked) {
    result.insert(hidden.begin(), hidden.end());
    return result;
  }
  for (const auto& row : outline) {
    if (!row.isFolder() || !picked.contains(row.track.name)) continue;
    for (const auto& name : row.descendants) {
      if (hidden.contains(name)) result.insert(name);
    }
  }
  return result;
}

TrackClickResult draftTrackClick(const std::string& name, bool isRange, const std::vector<std::string>& order,
                                 const TrackNameSet& current, const std::optional<std::string>& anchor,
                                 const std::vector<TrackOutlineRow>& outline) {
  // The clicked track's state before the click decides the direction for the whole range, whatever
  // the other tracks' states.
  const bool wasPicked = current.contains(name);
  TrackNameSet next = current;
  std::optional<std::string> newAnchor = anchor;
  const auto positionOf = [&](const std::string& wanted) { return std::find(order.begin(), order.end(), wanted); };
  const auto anchorAt = anchor ? positionOf(*anchor) : order.end();
  const auto targetAt = positionOf(name);
  // If a filter has removed the anchor from the order, the click falls back to a plain toggle and
  // moves the anchor.
  if (isRange && anchor && anchorAt != order.end() && targetAt != order.end()) {
    const auto [low, high] = std::minmax(anchorAt, targetAt);
    // Both ends are included, and high can be dereferenced because neither position is the end.
    // With Kick, Snare, Pad shown, anchor Kick and Pad unpicked, all three become picked; clicking
    // above the anchor works the same way.
    for (auto it = low; it <= high; ++it) {
      if (wasPicked) next.erase(*it); else next.insert(*it);
    }
  } else {
    if (wasPicked) next.erase(name); else next.insert(name);
    newAnchor = name;
  }
  return TrackClickResult{draftSelectionExpandingFolders(next, current, outline), newAnchor};
}

}  // namespace orvin2
