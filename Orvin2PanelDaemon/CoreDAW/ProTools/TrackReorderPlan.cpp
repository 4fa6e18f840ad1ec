#include "Orvin2PanelDaemon/CoreDAW/ProTools/TrackReorderPlan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Platform/Text/Normalization.h"

namespace orvin2 {

namespace {

// Within one planning call every name is replaced by a small number, one per canonical spelling,
// so that comparisons are integer comparisons and per-name facts live in plain vectors.
using ReorderNameId = std::uint32_t;
constexpr std::size_t kReorderNoPosition = std::numeric_limits<std::size_t>::max();

class ReorderNameIds {
 public:
  ReorderNameId id(const std::string& name) {
    const auto [it, inserted] =
        ids_.try_emplace(platform::Normalization::canonicalKey(name), static_cast<ReorderNameId>(ids_.size()));
    return it->second;
  }

  std::vector<ReorderNameId> ids(const std::vector<std::string>& names) {
    std::vector<ReorderNameId> out;
    out.reserve(names.size());
    for (const auto& name : names) out.push_back(id(name));
    return out;
  }

  std::size_t count() const { return ids_.size(); }

 private:
  std::unordered_map<std::string, ReorderNameId> ids_;
};

// The two orders reduced to the names they share, with each shared name's present position and
// present spelling (both from its later occurrence in the present order).
struct ReorderSharedOrders {
  std::vector<ReorderNameId> wanted;
  std::vector<ReorderNameId> present;
  std::vector<std::size_t> position;  // by id; kReorderNoPosition for a name not in `present`
  std::vector<std::string> spelling;  // by id

  std::vector<std::string> spelled(std::span<const ReorderNameId> ids) const {
    std::vector<std::string> out;
    out.reserve(ids.size());
    for (const auto id : ids) out.push_back(spelling[id]);
    return out;
  }
};

ReorderSharedOrders reorderSharedOrders(const std::vector<std::string>& current, const std::vector<std::string>& desired) {
  ReorderNameIds names;
  const auto currentIds = names.ids(current);
  const auto desiredIds = names.ids(desired);
  std::vector<bool> inCurrent(names.count(), false);
  std::vector<bool> inDesired(names.count(), false);
  for (const auto id : currentIds) inCurrent[id] = true;
  for (const auto id : desiredIds) inDesired[id] = true;

  ReorderSharedOrders shared;
  shared.position.assign(names.count(), kReorderNoPosition);
  shared.spelling.resize(names.count());
  for (std::size_t i = 0; i < currentIds.size(); ++i) {
    const auto id = currentIds[i];
    if (!inDesired[id]) continue;
    shared.position[id] = shared.present.size();
    shared.spelling[id] = current[i];
    shared.present.push_back(id);
  }
  for (const auto id : desiredIds) {
    if (inCurrent[id]) shared.wanted.push_back(id);
  }
  return shared;
}

// The longest common subsequence of `first` (length m) and `second` (length n), filled as the
// whole (m + 1) × (n + 1) table of prefix lengths and walked back from its far corner; on a tie
// the walk steps back in `second`. The walk only asks, at a cell whose names differ, whether the
// cell to its left holds at least the cell above; the fill keeps two rows of lengths and stores
// just that answer, one bit per cell, so the result is the full table's while its memory is an
// eighth of a byte per cell instead of a whole integer.
std::vector<ReorderNameId> reorderLongestCommonSubsequence(const std::vector<ReorderNameId>& first,
                                                    const std::vector<ReorderNameId>& second) {
  const std::size_t m = first.size();
  const std::size_t n = second.size();
  if (m == 0 || n == 0) return {};

  std::vector<bool> stepsLeft(m * n, false);  // cell (i, j), 1-based, at (i - 1) * n + (j - 1)
  std::vector<std::uint32_t> above(n + 1, 0);
  std::vector<std::uint32_t> row(n + 1, 0);
  for (std::size_t i = 1; i <= m; ++i) {
    row[0] = 0;
    for (std::size_t j = 1; j <= n; ++j) {
      if (first[i - 1] == second[j - 1]) {
        row[j] = above[j - 1] + 1;
      } else if (row[j - 1] >= above[j]) {
        row[j] = row[j - 1];
        stepsLeft[(i - 1) * n + (j - 1)] = true;
      } else {
        row[j] = above[j];
      }
    }
    std::swap(above, row);
  }

  std::vector<ReorderNameId> reversed;
  std::size_t i = m;
  std::size_t j = n;
  while (i > 0 && j > 0) {
    if (first[i - 1] == second[j - 1]) {
      reversed.push_back(first[i - 1]);
      --i;
      --j;
    } else if (stepsLeft[(i - 1) * n + (j - 1)]) {
      --j;
    } else {
      --i;
    }
  }
  return {reversed.rbegin(), reversed.rend()};
}

// Cuts names, in the order given, into groups whose present positions strictly increase: a name
// joins the last group when that group's last name has a position below its own (a name without a
// position counts as after every position), and otherwise starts a group.
std::vector<std::vector<ReorderNameId>> reorderIncreasingRuns(std::span<const ReorderNameId> names,
                                                       const std::vector<std::size_t>& position) {
  std::vector<std::vector<ReorderNameId>> groups;
  for (const auto id : names) {
    if (!groups.empty()) {
      const std::size_t last = position[groups.back().back()];
      if (last != kReorderNoPosition && last < position[id]) {
        groups.back().push_back(id);
        continue;
      }
    }
    groups.push_back({id});
  }
  return groups;
}

// One move per group of `names`, landing next to `anchor`. Groups landing above an anchor go in
// wanted order; groups landing below it go last group first, so that both end in wanted order.
std::vector<TrackReorderPlan::Move> reorderMovesLanding(std::span<const ReorderNameId> names, ReorderNameId anchor, bool above,
                                                 const ReorderSharedOrders& shared) {
  auto groups = reorderIncreasingRuns(names, shared.position);
  if (!above) std::reverse(groups.begin(), groups.end());
  std::vector<TrackReorderPlan::Move> out;
  out.reserve(groups.size());
  for (const auto& group : groups)
    out.push_back({.group = shared.spelled(group), .anchor = shared.spelling[anchor], .moveAbove = above});
  return out;
}

}  // namespace

std::vector<TrackReorderPlan::SessionTrack> TrackReorderPlan::sessionTracks(
    const std::vector<varda::protools::Track>& tracks) {
  std::vector<SessionTrack> out;
  out.reserve(tracks.size());
  for (const auto& track : tracks) out.push_back({.name = track.name, .parent = track.parent});
  return out;
}

std::vector<TrackReorderPlan::Container> TrackReorderPlan::containers(const std::vector<SessionTrack>& sessionTracks,
                                                                      const std::vector<std::string>& desired) {
  ReorderNameIds names;
  const auto desiredIds = names.ids(desired);
  const std::size_t wantedCount = names.count();  // ids below it are wanted names

  ReorderNameIds folders;
  std::vector<Container> out;
  std::vector<std::vector<ReorderNameId>> memberIds;  // per container, parallel to `current`
  for (const auto& track : sessionTracks) {
    const auto id = names.id(track.name);
    if (id >= wantedCount) continue;
    const auto folder = folders.id(track.parent);
    if (folder == out.size()) {
      out.push_back({.folder = track.parent, .current = {}, .desired = {}});
      memberIds.emplace_back();
    }
    out[folder].current.push_back(track.name);
    memberIds[folder].push_back(id);
  }

  std::vector<const std::string*> spelling(wantedCount, nullptr);
  for (std::size_t c = 0; c < out.size(); ++c) {
    for (std::size_t k = 0; k < memberIds[c].size(); ++k) spelling[memberIds[c][k]] = &out[c].current[k];
    for (const auto id : desiredIds) {
      if (spelling[id] != nullptr) out[c].desired.push_back(*spelling[id]);
    }
    for (const auto id : memberIds[c]) spelling[id] = nullptr;
  }
  return out;
}

std::vector<TrackReorderPlan::Container> TrackReorderPlan::containers(
    const std::vector<varda::protools::Track>& sessionTracks, const std::vector<std::string>& desired) {
  return containers(TrackReorderPlan::sessionTracks(sessionTracks), desired);
}

bool TrackReorderPlan::Container::isSatisfied() const {
  ReorderNameIds names;
  const auto currentIds = names.ids(current);
  const auto desiredIds = names.ids(desired);
  std::vector<bool> inCurrent(names.count(), false);
  std::vector<bool> inDesired(names.count(), false);
  for (const auto id : currentIds) inCurrent[id] = true;
  for (const auto id : desiredIds) inDesired[id] = true;

  std::vector<ReorderNameId> present;
  std::vector<ReorderNameId> wantedOrder;
  for (const auto id : currentIds)
    if (inDesired[id]) present.push_back(id);
  for (const auto id : desiredIds)
    if (inCurrent[id]) wantedOrder.push_back(id);
  return present == wantedOrder;
}

std::vector<TrackReorderPlan::Move> TrackReorderPlan::moves(const std::vector<std::string>& current,
                                                            const std::vector<std::string>& desired) {
  const auto shared = reorderSharedOrders(current, desired);
  const auto& wanted = shared.wanted;
  if (wanted.empty()) return {};

  std::vector<bool> kept(shared.position.size(), false);
  for (const auto id : reorderLongestCommonSubsequence(shared.present, wanted)) kept[id] = true;

  std::vector<Move> out;
  const std::span<const ReorderNameId> order(wanted);
  std::size_t i = 0;
  while (i < order.size()) {
    if (kept[order[i]]) {
      ++i;
      continue;
    }
    std::size_t k = i;
    while (k < order.size() && !kept[order[k]]) ++k;
    const auto run = order.subspan(i, k - i);
    std::vector<Move> landed;
    if (k < order.size()) {
      landed = reorderMovesLanding(run, order[k], true, shared);
    } else if (i > 0) {
      landed = reorderMovesLanding(run, order[i - 1], false, shared);
    } else if (run.size() >= 2) {
      landed = reorderMovesLanding(run.subspan(1), run.front(), false, shared);
    }
    out.insert(out.end(), std::make_move_iterator(landed.begin()), std::make_move_iterator(landed.end()));
    i = k;
  }
  return out;
}

std::vector<std::vector<std::string>> TrackReorderPlan::appends(const std::vector<std::string>& current,
                                                                const std::vector<std::string>& desired) {
  const auto shared = reorderSharedOrders(current, desired);
  const auto& wanted = shared.wanted;
  const auto& present = shared.present;

  std::size_t keptPrefix = 0;
  std::size_t p = 0;
  for (const auto id : wanted) {
    while (p < present.size() && present[p] != id) ++p;
    if (p == present.size()) break;
    ++p;
    ++keptPrefix;
  }

  const std::span<const ReorderNameId> tail = std::span<const ReorderNameId>(wanted).subspan(keptPrefix);
  std::vector<std::vector<std::string>> out;
  for (const auto& group : reorderIncreasingRuns(tail, shared.position)) out.push_back(shared.spelled(group));
  return out;
}

std::vector<std::string> TrackReorderPlan::applying(const std::vector<Move>& moves, std::vector<std::string> names) {
  std::vector<std::string> keys;
  keys.reserve(names.size());
  for (const auto& name : names) keys.push_back(platform::Normalization::canonicalKey(name));

  for (const auto& move : moves) {
    std::unordered_set<std::string> groupKeys;
    for (const auto& name : move.group) groupKeys.insert(platform::Normalization::canonicalKey(name));
    const std::string anchorKey = platform::Normalization::canonicalKey(move.anchor);

    std::vector<std::string> takenNames, takenKeys, restNames, restKeys;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const bool taken = groupKeys.contains(keys[i]);
      (taken ? takenNames : restNames).push_back(std::move(names[i]));
      (taken ? takenKeys : restKeys).push_back(std::move(keys[i]));
    }
    const auto anchor = std::find(restKeys.begin(), restKeys.end(), anchorKey);
    if (anchor != restKeys.end()) {
      const auto at = static_cast<std::ptrdiff_t>(anchor - restKeys.begin()) + (move.moveAbove ? 0 : 1);
      restNames.insert(restNames.begin() + at, std::make_move_iterator(takenNames.begin()),
                       std::make_move_iterator(takenNames.end()));
      restKeys.insert(restKeys.begin() + at, std::make_move_iterator(takenKeys.begin()),
                      std::make_move_iterator(takenKeys.end()));
    }
    names = std::move(restNames);
    keys = std::move(restKeys);
  }
  return names;
}

}  // namespace orvin2
