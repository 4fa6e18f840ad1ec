// FolderPlacementPlan: which tracks of an open Pro Tools session still have to be moved into which
// folder track, and in what groups.
//
// The organize run builds the wanted list (each track with the folder it belongs in), reads the
// session's track list, asks for the placements and hands them, in the order given, to the folder
// placement, which moves each placement's tracks with one "Move to" gesture. An empty result means
// every track already sits in its folder.
//
// Names compare exactly (letter case and spaces count) under canonical equivalence; the names a
// placement carries are spelled as the session spells them, so a gesture names only tracks and
// folders the session really has. Where a name occurs more than once in the session, its last
// occurrence gives its folder, its position and its spelling.
//
// A namespace of one static pure function: no state, no failure; any thread may call it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

class FolderPlacementPlan final {
 public:
  FolderPlacementPlan() = delete;

  // One gesture: `tracks` (never empty, in increasing session position) go into `folder`.
  struct Placement {
    std::string folder;
    std::vector<std::string> tracks;

    friend bool operator==(const Placement&, const Placement&) = default;
  };

  // A track and the folder track it belongs in; no folder when it belongs in none.
  struct Wanted {
    std::string track;
    std::optional<std::string> folder;

    friend bool operator==(const Wanted&, const Wanted&) = default;
  };

  // The placements still to make, folder by folder in order of first appearance in `wanted`, each
  // folder's batches in wanted order. An entry is dropped when it names no folder, the folder is
  // not a folder track of the session, the track is the folder itself, the track is not in the
  // session, the track already sits directly in that folder, or an earlier kept entry took the
  // track. A folder's members are cut into batches whose session positions increase.
  static std::vector<Placement> placements(const std::vector<Wanted>& wanted,
                                           const std::vector<varda::protools::Track>& sessionTracks);
};

}  // namespace orvin2
