/*
 * Compares the rows of a template with the tracks of a session by name and works out what is
 * present, what may be moved, what can be deleted and where new tracks belong. The functions only
 * compute on the lists they are given and return names or tracks; carrying out the result is left
 * to the caller. Two kinds of key run through them: nameKey, which ignores case and format tag,
 * decides whether a row and a track collide, while the exact key identifies one particular track.
 * The collisions found by verdict are the input of rescues. An empty parent, or a row without a
 * folder, means top level.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateReconciliation.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {

namespace {

// The form in which names compare exactly: as they stand, under canonical equivalence.
std::string reconciliationExactKey(std::string_view name) { return platform::Normalization::canonicalKey(name); }

// Both folder types count, since either can hold tracks that would be affected by its removal.
bool isReconciliationFolder(const varda::protools::Track& track) {
  using varda::protools::TrackType;
  return track.type == TrackType::basicFolder || track.type == TrackType::routingFolder;
}

// "Bass.2" is a numbered copy of "Bass": returns "Bass" for a name that ends in "." and one or more
// numeric characters; nothing otherwise.
std::optional<std::string> numberedCopyBase(const std::string& name) {
  // The last dot decides, so "Bass.2.1" is a copy of "Bass.2", not of "Bass".
  const auto dot = name.rfind('.');
  // "Bass." has nothing after the dot and is an ordinary name.
  if (dot == std::string::npos || dot + 1 == name.size()) return std::nullopt;
  for (const auto& character : platform::Graphemes::split(std::string_view(name).substr(dot + 1))) {
    if (!platform::CharacterProperties::isNumber(character)) return std::nullopt;
  }
  // For a name such as ".2" the base is an empty string, which is still a result and not nullopt.
  return name.substr(0, dot);
}

}  // namespace

// Builds the loose key: the format tag goes first, then case, and canonical form comes last so
// that whatever the case mapping yields is also brought to one form. Keys are for comparing only;
// results carry the real spelling.
std::string ProToolsTemplateReconciliation::nameKey(std::string_view name) {
  return platform::Normalization::canonicalKey(
      platform::CaseMapping::lowercased(ProToolsNameMatching::strippingFormatTag(name)));
}

ProToolsTemplateReconciliation::Verdict ProToolsTemplateReconciliation::verdict(
    const std::vector<TemplateRow>& templateRows, const std::vector<Track>& sessionTracks) {
  // Must come first: without rows nothing would be missing, and the test below would answer
  // allPresent.
  if (templateRows.empty()) return {.kind = Verdict::Kind::noTemplateRows, .collisions = {}};

  std::unordered_map<std::string, std::string> liveByKey;
  std::unordered_map<std::string, std::size_t> firstIndex;
  for (std::size_t i = 0; i < sessionTracks.size(); ++i) {
    // try_emplace keeps the first track of a key, so of "Bass" and "BASS" the one higher in the
    // session supplies the spelling reported as present.
    liveByKey.try_emplace(nameKey(sessionTracks[i].name), sessionTracks[i].name);
    firstIndex.try_emplace(reconciliationExactKey(sessionTracks[i].name), i);
  }

  Collisions collisions;
  std::unordered_set<std::string> met;
  for (const auto& row : templateRows) {
    const std::string key = nameKey(row.name);
    const auto live = liveByKey.find(key);
    if (live == liveByKey.end()) {
      collisions.missing.push_back(row.name);
    } else if (met.insert(key).second) {
      // Reports the session's spelling, once per key: rows "bass" and "BASS" against a track
      // "Bass" give a single "Bass". Missing rows keep the template's spelling instead, which
      // rescues relies on to find them again.
      collisions.present.push_back(live->second);
    }
  }

  // The two clear-cut verdicts carry no lists; only a partial one hands its collisions on.
  if (collisions.missing.empty()) return {.kind = Verdict::Kind::allPresent, .collisions = {}};
  if (collisions.present.empty()) return {.kind = Verdict::Kind::nonePresent, .collisions = {}};
  const auto position = [&](const std::string& name) {
    const auto found = firstIndex.find(reconciliationExactKey(name));
    return found == firstIndex.end() ? std::numeric_limits<std::size_t>::max() : found->second;
  };
  // The names were gathered in template order and are put into session order here. A name without
  // a position would sort last.
  std::stable_sort(collisions.present.begin(), collisions.present.end(),
                   [&](const std::string& a, const std::string& b) { return position(a) < position(b); });
  return {.kind = Verdict::Kind::partial, .collisions = std::move(collisions)};
}

// Returns every track whose loose key matches, in the order of the list given, so "Bass" brings
// back both "Bass" and "BASS" when both exist.
std::vector<ProToolsTemplateReconciliation::Track> ProToolsTemplateReconciliation::duplicates(const std::vector<Track>& among,
                                                              const std::vector<std::string>& collidingWith) {
  std::unordered_set<std::string> keys;
  for (const auto& name : collidingWith) keys.insert(nameKey(name));
  std::vector<Track> out;
  for (const auto& track : among) {
    if (keys.contains(nameKey(track.name))) out.push_back(track);
  }
  return out;
}

// For each missing row whose template folder is present in the session, names the live folder the
// row should move to: the present folder's name with kSetAsideSuffix added. Rows are grouped by
// that destination, in template order.
ProToolsTemplateReconciliation::Rescues ProToolsTemplateReconciliation::rescues(
    const std::vector<TemplateRow>& templateRows, const Collisions& collisions, const std::vector<Track>& liveTracks) {
  std::unordered_map<std::string, std::string> presentByKey;
  for (const auto& name : collisions.present) presentByKey.try_emplace(nameKey(name), name);
  std::unordered_set<std::string> missing;
  // The exact key is enough here because verdict copies the row names unchanged into the missing
  // list.
  for (const auto& name : collisions.missing) missing.insert(reconciliationExactKey(name));
  struct Live {
    std::string spelling;
    std::string parent;
  };
  std::unordered_map<std::string, Live> live;  // the last track of a name wins
  for (const auto& track : liveTracks) live[reconciliationExactKey(track.name)] = {.spelling = track.name, .parent = track.parent};

  Rescues out;
  std::unordered_map<std::string, std::size_t> rescueIndex;
  for (const auto& row : templateRows) {
    // A top-level row has no folder to be brought back to, and a row that is already present needs
    // no rescue.
    if (!row.folder || !missing.contains(reconciliationExactKey(row.name))) continue;
    const auto present = presentByKey.find(nameKey(*row.folder));
    if (present == presentByKey.end()) continue;

    const std::string destination = present->second + std::string(kSetAsideSuffix);
    const auto folder = live.find(reconciliationExactKey(destination));
    // The destination has to exist and lie at the top level itself. Otherwise the row is reported
    // as unreachable instead of being moved.
    if (folder == live.end() || !folder->second.parent.empty()) {
      out.unreachable.push_back(row.name);
      continue;
    }
    // Maps a destination to its place in out.moves. The size is taken before the push, so the
    // first row for a folder gets index 0 and creates the move, and a second row for that folder
    // finds 0 and joins it.
    const auto [at, isNew] = rescueIndex.try_emplace(folder->first, out.moves.size());
    if (isNew) out.moves.push_back({.destination = folder->second.spelling, .members = {}});
    const auto member = live.find(reconciliationExactKey(row.name));
    // The live spelling is preferred; a row not among the live tracks is listed as the template
    // writes it.
    out.moves[at->second].members.push_back(member == live.end() ? row.name : member->second.spelling);
  }
  return out;
}

// Splits the candidates into those to delete and those to keep. Say folder A and its track B are
// candidates, and A also holds X, which is not: X makes A a staying folder, B lies inside it, and
// so both A and B are kept.
ProToolsTemplateReconciliation::DeletionOrder ProToolsTemplateReconciliation::deletionOrder(
    const std::vector<Track>& candidates, const std::vector<Track>& liveTracks) {
  std::unordered_set<std::string> candidateNames;
  for (const auto& track : candidates) candidateNames.insert(reconciliationExactKey(track.name));
  std::unordered_map<std::string, std::string> parentOf;
  for (const auto& track : liveTracks) {
    if (!track.parent.empty()) parentOf.emplace(reconciliationExactKey(track.name), reconciliationExactKey(track.parent));
  }
  // The folders above a track, nearest first (a cycle in a misread list ends the walk).
  const auto ancestors = [&](const std::string& key) {
    std::vector<std::string> up;
    std::unordered_set<std::string> seen{key};
    // The set starts with the track itself, so with A in B and B in A the walk from A yields B and
    // stops.
    for (auto parent = parentOf.find(key); parent != parentOf.end() && seen.insert(parent->second).second;
         parent = parentOf.find(parent->second)) {
      up.push_back(parent->second);
    }
    return up;
  };
  // Folders that hold, at any depth, a live track that is not a candidate (the session's own, or a
  // row left for the user to place by hand): that track must not go with them.
  std::unordered_set<std::string> holdingOthers;
  for (const auto& track : liveTracks) {
    const std::string key = reconciliationExactKey(track.name);
    if (candidateNames.contains(key)) continue;
    for (std::string& folder : ancestors(key)) holdingOthers.insert(std::move(folder));
  }
  std::unordered_set<std::string> stayingFolders;
  for (const auto& track : candidates) {
    if (isReconciliationFolder(track) && holdingOthers.contains(reconciliationExactKey(track.name))) stayingFolders.insert(reconciliationExactKey(track.name));
  }
  // Everything below a staying folder stays too, at any depth, not just its direct members.
  const auto insideStaying = [&](const std::string& key) {
    const std::vector<std::string> up = ancestors(key);
    return std::any_of(up.begin(), up.end(), [&](const std::string& folder) { return stayingFolders.contains(folder); });
  };

  DeletionOrder out;
  std::vector<std::string> folders;
  std::unordered_set<std::string> deletable;
  for (const auto& track : candidates) {
    const std::string key = reconciliationExactKey(track.name);
    if (stayingFolders.contains(key) || insideStaying(key)) continue;
    deletable.insert(reconciliationExactKey(track.name));
    (isReconciliationFolder(track) ? folders : out.toDelete).push_back(track.name);
  }
  // Folders go behind all other tracks, so a track is listed before the folder that holds it. Both
  // groups keep the candidates' order.
  out.toDelete.insert(out.toDelete.end(), folders.begin(), folders.end());
  for (const auto& track : candidates) {
    if (!deletable.contains(reconciliationExactKey(track.name))) out.keep.push_back(track.name);
  }
  return out;
}

// A track counts as a stray copy when its name is a numbered copy of a name in "before". With
// "Bass" there, "Bass.2" is reported, unless the template has a row of that name, since it is then
// a wanted track.
std::vector<std::string> ProToolsTemplateReconciliation::strayCopies(const std::vector<Track>& among,
                                                                     const std::vector<TemplateRow>& templateRows,
                                                                     const std::unordered_set<std::string>& before) {
  std::unordered_set<std::string> rowKeys;
  for (const auto& row : templateRows) rowKeys.insert(nameKey(row.name));
  std::unordered_set<std::string> beforeNames;
  for (const auto& name : before) beforeNames.insert(reconciliationExactKey(name));

  std::vector<std::string> out;
  for (const auto& track : among) {
    if (rowKeys.contains(nameKey(track.name))) continue;
    const auto base = numberedCopyBase(track.name);
    if (base && beforeNames.contains(reconciliationExactKey(*base))) out.push_back(track.name);
  }
  return out;
}

// Works out the full top-level order after the given tracks are moved to where the template has
// them. nullopt means there is nothing to reorder. With rows A, B, C and the session at A, X, C,
// B, placing B gives A, B, X, C.
std::optional<std::vector<std::string>> ProToolsTemplateReconciliation::topLevelOrder(
    const std::vector<std::string>& placingMissing, const std::vector<TemplateRow>& templateRows,
    const std::vector<Track>& liveTracks) {
  std::vector<std::string> current;
  std::unordered_map<std::string, std::string> topLevelSpelling;
  for (const auto& track : liveTracks) {
    if (!track.parent.empty()) continue;
    current.push_back(track.name);
    topLevelSpelling.try_emplace(reconciliationExactKey(track.name), track.name);
  }
  std::unordered_set<std::string> given;
  for (const auto& name : placingMissing) given.insert(reconciliationExactKey(name));

  std::vector<std::string> toPlace;  // exact keys, in template order, each once
  std::unordered_set<std::string> placing;
  for (const auto& row : templateRows) {
    const std::string key = reconciliationExactKey(row.name);
    // A name is placed only if the template has it at the top level, the caller asked for it and
    // it is at the top level of the session now.
    if (!row.folder && given.contains(key) && topLevelSpelling.contains(key) && placing.insert(key).second)
      toPlace.push_back(key);
  }
  if (toPlace.empty()) return std::nullopt;

  std::vector<std::string> remaining;  // exact keys, parallel spellings below
  std::vector<std::string> remainingNames;
  for (const auto& name : current) {
    if (placing.contains(reconciliationExactKey(name))) continue;
    remaining.push_back(reconciliationExactKey(name));
    remainingNames.push_back(name);
  }
  std::vector<std::string> leading;

  std::vector<std::string> rowKeys;
  rowKeys.reserve(templateRows.size());
  for (const auto& row : templateRows) rowKeys.push_back(reconciliationExactKey(row.name));
  // Going in template order matters: a track placed earlier is already in "remaining" and can
  // serve as the predecessor of a later one.
  for (const auto& key : toPlace) {
    const auto first = static_cast<std::size_t>(std::find(rowKeys.begin(), rowKeys.end(), key) - rowKeys.begin());
    bool placed = false;
    // Walks back from the row just above to the first row; the decrement inside the test keeps the
    // unsigned index from wrapping. Rows inside folders are passed over, as are rows not in
    // "remaining".
    for (std::size_t r = first; r-- > 0 && !placed;) {
      if (templateRows[r].folder) continue;
      const auto predecessor = std::find(remaining.begin(), remaining.end(), rowKeys[r]);
      if (predecessor == remaining.end()) continue;
      const auto at = predecessor - remaining.begin() + 1;
      // Both lists take the insertion at the same index, as position is what ties a key to its
      // spelling.
      remaining.insert(remaining.begin() + at, key);
      remainingNames.insert(remainingNames.begin() + at, topLevelSpelling.at(key));
      placed = true;
    }
    // No earlier row is there to follow, so the track goes ahead of all remaining ones. Several
    // such tracks keep their template order.
    if (!placed) leading.push_back(topLevelSpelling.at(key));
  }

  leading.insert(leading.end(), remainingNames.begin(), remainingNames.end());
  // An order equal to the current one is reported as nullopt, so the caller need not move
  // anything.
  if (leading == current) return std::nullopt;
  return leading;
}

}  // namespace orvin2
