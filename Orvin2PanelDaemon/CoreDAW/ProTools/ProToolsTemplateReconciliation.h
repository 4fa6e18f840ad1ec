// ProToolsTemplateReconciliation: the rules that decide how the rows of a session template (its
// tracks and folders) are brought into a live Pro Tools session that may already hold some of them.
//
// The import pipeline calls them around Pro Tools' Import Session Data command and carries out
// what they compute with the scripting client and the track drivers:
//   1. verdict(): skip the import, import the template whole, or first set the present rows aside
//      (each live track named in `present` is renamed with kSetAsideSuffix so the imported rows
//      can take their own names);
//   2. duplicates(): after the import, the template's copies of rows the session already had;
//   3. rescues(): the newly imported rows to move into each set-aside live folder, and those no
//      "Move to" can reach (reported to the user);
//   4. strayCopies(): Pro Tools' numbered copies of template tracks, to delete; deletionOrder():
//      which duplicates to delete, tracks before the folders that may hold them, and which to keep;
//   5. topLevelOrder(): once the set-aside tracks have their names back, the top-level order that
//      puts the newly imported top-level rows where the template has them.
//
// Names. Two names denote the same row when their name keys are equal (nameKey: the name less a
// trailing channel-format tag, trimmed, lower-cased). Everywhere else names compare exactly
// (letter case and spaces count) under canonical equivalence. A name a result hands back that
// denotes a live track is spelled as the session spells it.
//
// A namespace of static pure functions: no state, no failure, no effect on Pro Tools; any thread
// may call them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

class ProToolsTemplateReconciliation final {
 public:
  ProToolsTemplateReconciliation() = delete;

  using TemplateRow = MultiTrackImportData::TemplateRow;
  using Track = varda::protools::Track;

  // Appended to a live track's name while that track is set aside.
  static constexpr std::string_view kSetAsideSuffix = "-ov";

  // The template rows that have a live counterpart and those that have none.
  struct Collisions {
    // The live names (as the session spells them) of the counterparts, one per name key, in the
    // session's track order.
    std::vector<std::string> present;
    // The names (as the template spells them) of the rows without a counterpart, in template
    // order, as often as rows carry them.
    std::vector<std::string> missing;

    friend bool operator==(const Collisions&, const Collisions&) = default;
  };

  struct Verdict {
    enum class Kind {
      noTemplateRows,  // the template has no rows
      allPresent,      // every row has a live counterpart
      nonePresent,     // no row has a live counterpart
      partial,         // some rows are present, some missing: `collisions` says which
    };
    Kind kind = Kind::noTemplateRows;
    // Empty unless `kind` is partial.
    Collisions collisions;

    friend bool operator==(const Verdict&, const Verdict&) = default;
  };

  // Newly imported rows (`members`, in template order) to move into the set-aside live folder
  // `destination` (its live name followed by kSetAsideSuffix).
  struct Rescue {
    std::string destination;
    std::vector<std::string> members;

    friend bool operator==(const Rescue&, const Rescue&) = default;
  };

  struct Rescues {
    // In order of first appearance in the template.
    std::vector<Rescue> moves;
    // Rows whose set-aside folder is gone or sits inside another folder: to place by hand.
    std::vector<std::string> unreachable;

    friend bool operator==(const Rescues&, const Rescues&) = default;
  };

  struct DeletionOrder {
    // Tracks first, then folders, each in candidate order.
    std::vector<std::string> toDelete;
    // Candidates that must stay, in candidate order.
    std::vector<std::string> keep;

    friend bool operator==(const DeletionOrder&, const DeletionOrder&) = default;
  };

  // The key under which two names denote the same row: the name less its trailing channel-format
  // tag, trimmed, with the full Unicode lower-case mapping ("Kick (Mono)", " kick " and "KICK"
  // share "kick"; "Kick (Room)" keeps its group).
  static std::string nameKey(std::string_view name);

  // The template's rows against the session's tracks (track-list order). When several tracks share
  // a key, the first is the counterpart.
  static Verdict verdict(const std::vector<TemplateRow>& templateRows, const std::vector<Track>& sessionTracks);

  // The tracks of `among`, in order, whose name key is the key of one of `collidingWith`; folders
  // count like any other track.
  static std::vector<Track> duplicates(const std::vector<Track>& among, const std::vector<std::string>& collidingWith);

  // For each missing row that a present folder held in the template, the set-aside live folder to
  // move it into, when that folder is a live top-level track; otherwise the row is unreachable.
  // Rows whose template folder has no live counterpart stay where the import put them.
  static Rescues rescues(const std::vector<TemplateRow>& templateRows, const Collisions& collisions,
                         const std::vector<Track>& liveTracks);

  // Which candidates to delete: none of a candidate folder that still holds, at any depth, a live
  // track that is not a candidate, nor any candidate inside such a folder at any depth.
  static DeletionOrder deletionOrder(const std::vector<Track>& candidates, const std::vector<Track>& liveTracks);

  // The names, in track order, of Pro Tools' numbered copies among `among`: a name whose key is no
  // row's key, that ends in "." and one or more numeric characters, and whose text before that
  // last "." is in `before` (the names present before the import).
  static std::vector<std::string> strayCopies(const std::vector<Track>& among,
                                              const std::vector<TemplateRow>& templateRows,
                                              const std::unordered_set<std::string>& before);

  // The session's top-level order with each named, newly imported top-level row placed right after
  // its nearest earlier top-level template row (or at the front when it has none); absent when
  // none of the names is such a row or the order would not change. A name is placed once, however
  // many rows carry it.
  static std::optional<std::vector<std::string>> topLevelOrder(const std::vector<std::string>& placingMissing,
                                                               const std::vector<TemplateRow>& templateRows,
                                                               const std::vector<Track>& liveTracks);
};

}  // namespace orvin2
