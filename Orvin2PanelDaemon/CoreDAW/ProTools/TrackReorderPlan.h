// TrackReorderPlan: the planning half of track ordering. Given the order a Pro Tools session has
// and the order the editor wants, it says which groups of tracks to move, next to which anchor
// track and on which side, so that the session comes to match the wanted order with few gestures.
//
// The track reorder keeps the containers (the top level and each folder) that are not yet in
// order, plans the top level with moves() and a folder with appends(), carries the moves out one
// by one with the track menu's "Move to" on a whole selection (the selected tracks keep their
// relative order), and advances a simulated order with applying() after each move.
//
// Names. Tracks are identified by their names alone. Names compare exactly (letter case and
// spaces count) under canonical equivalence: a name with "é" composed and one with it decomposed
// are the same name. Every name a result hands back is spelled as the present (session) order
// spells it, so a gesture made from a plan names a track the session really has; a wanted name the
// session lacks never appears in a result. Where a name occurs twice in the present order, its
// later occurrence gives its position and its spelling.
//
// A namespace of static pure functions: inputs by value, new values out, no state, no failure;
// any thread may call them. The longest common subsequence behind moves() costs time in the
// product of the two lengths; its memory is one bit per pair of names (see TrackReorderPlan.cpp).
#pragma once

#include <string>
#include <vector>

#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

class TrackReorderPlan final {
 public:
  TrackReorderPlan() = delete;

  // One session track as the plan sees it: its name and the name of the folder that directly
  // holds it (empty at the top level).
  struct SessionTrack {
    std::string name;
    std::string parent;

    friend bool operator==(const SessionTrack&, const SessionTrack&) = default;
  };

  // The direct members of one folder (or of the top level) that the wanted order names.
  struct Container {
    // The folder's name; empty for the top level.
    std::string folder;
    // The container's wanted tracks in their present session order.
    std::vector<std::string> current;
    // The wanted order restricted to the names of `current` (a name the wanted order repeats is
    // kept as often).
    std::vector<std::string> desired;

    // Whether the container's names already stand in the wanted order: `current` less the names
    // `desired` lacks equals `desired` less the names `current` lacks, element by element.
    bool isSatisfied() const;

    friend bool operator==(const Container&, const Container&) = default;
  };

  // One gesture: `group` lands next to `anchor`, directly above it or directly below it. The
  // group's tracks land in the relative order they have at that moment, whatever order `group`
  // lists them in.
  struct Move {
    std::vector<std::string> group;
    std::string anchor;
    bool moveAbove = false;

    friend bool operator==(const Move&, const Move&) = default;
  };

  // The session's name and parent of each track, in track-list order.
  static std::vector<SessionTrack> sessionTracks(const std::vector<varda::protools::Track>& tracks);

  // Splits the session (pairs in track-list order) into containers, in order of first appearance:
  // the top level and each folder holding wanted tracks. Tracks not wanted take no part and never
  // move; a folder track belongs to the container of its own parent; a wanted name the session
  // lacks belongs to no container.
  static std::vector<Container> containers(const std::vector<SessionTrack>& sessionTracks,
                                           const std::vector<std::string>& desired);
  static std::vector<Container> containers(const std::vector<varda::protools::Track>& sessionTracks,
                                           const std::vector<std::string>& desired);

  // The moves, in the order they are to be carried out, that bring the names both orders share
  // into the wanted order: the names of a longest common subsequence stay, every other name moves
  // next to a staying one. Empty when nothing is shared or all is in order.
  static std::vector<Move> moves(const std::vector<std::string>& current, const std::vector<std::string>& desired);

  // The groups to re-append, in turn, at the end of a container: the longest wanted prefix that
  // already stands in order stays, the rest follows it in groups whose present order already
  // agrees with the wanted one. Empty when all is in order.
  static std::vector<std::vector<std::string>> appends(const std::vector<std::string>& current,
                                                       const std::vector<std::string>& desired);

  // `names` after carrying out `moves` one after another. A move takes its group's names out
  // (keeping their order in the list) and puts them directly above or below the first occurrence
  // of the anchor; when the anchor is not left in the list (it is one of the group, or absent),
  // the group's names are dropped.
  static std::vector<std::string> applying(const std::vector<Move>& moves, std::vector<std::string> names);
};

}  // namespace orvin2
