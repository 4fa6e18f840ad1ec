// TrackOutline: the folder outline of a session's flat track list and the rules of the print
// editor's track column: which tracks it offers (TrackVisibility), its search filter, and how a
// click, a range click or a folder pick changes the set of picked track names.
//
// The export screen model keeps the outline of the tracks the column offers and calls these rules
// from its track-picking operations; droppingInactive uses the outline to find what an inactive
// folder holds. Pure functions over values; any thread.
//
// Two comparisons, never mixed: the outline's structure and the search's kept set compare names
// lower-cased; picks, descendants and anchors compare names exactly.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

using TrackNameSet = std::set<std::string>;

// One row of the outline: a track, its nesting depth, and the exact names of every track nested
// below it at any depth, in outline order.
struct TrackOutlineRow {
  varda::protools::Track track;
  int depth = 0;
  std::vector<std::string> descendants;

  bool isFolder() const;
  friend bool operator==(const TrackOutlineRow&, const TrackOutlineRow&) = default;
};

// Which tracks the column offers: every track, those not hidden in Pro Tools, or only hidden ones.
enum class TrackVisibility { all, active, hidden };

// The outline of `tracks` (session order): one row per lower-cased name, a folder's subtree right
// after it, tracks whose folders point at one another in a circle appended last at depth 0.
std::vector<TrackOutlineRow> trackOutline(const std::vector<varda::protools::Track>& tracks);

// The tracks the column offers under `visibility`; every track when none is visible.
std::vector<varda::protools::Track> draftTracks(const std::vector<varda::protools::Track>& sessionTracks,
                                                TrackVisibility visibility);

// The rows a search keeps: the hits (localised containment, case and accents ignored), their
// subtrees, and the folders above them. A blank query keeps every row.
std::vector<TrackOutlineRow> outlineMatching(const std::vector<TrackOutlineRow>& rows, std::string_view query);

// `next` with the folder rule: a folder picked since `previous` brings its descendants, one unpicked
// takes them away.
TrackNameSet draftSelectionExpandingFolders(const TrackNameSet& next, const TrackNameSet& previous,
                                            const std::vector<TrackOutlineRow>& outline);

// `picked` widened by the hidden tracks that come into view when the column stops showing only
// active tracks: all of them when every visible track is picked, else those under picked folders.
TrackNameSet selectionRevealingHidden(const TrackNameSet& picked, const std::vector<varda::protools::Track>& tracks,
                                      const std::vector<TrackOutlineRow>& outline);

// A click on the track named `name` in a column showing `order`: the new pick (folder rule applied
// against `current`) and the new anchor. A range click with an anchor and both names shown sets the
// whole range to the opposite of the clicked track's state and keeps the anchor; anything else
// toggles the one track and makes it the anchor.
struct TrackClickResult {
  TrackNameSet picked;
  std::optional<std::string> anchor;
};
TrackClickResult draftTrackClick(const std::string& name, bool isRange, const std::vector<std::string>& order,
                                 const TrackNameSet& current, const std::optional<std::string>& anchor,
                                 const std::vector<TrackOutlineRow>& outline);

}  // namespace orvin2
