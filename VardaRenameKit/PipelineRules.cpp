/*
 * Narrows a name's hits down to those that name its instrument. Hits are shared objects: the lists
 * pass references around, and a loser is found by its address, not by its content. Promotion and
 * merging therefore create new hits, while the change from PERCUSSION to DRUMS is made in the
 * shared hit itself. The rules that read ranges or options have to run before the merge, which
 * gives up both.
 */
#include "VardaRenameKit/PipelineRules.h"

#include "Platform/Text/Graphemes.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace varda::rename {

namespace {

constexpr std::string_view kPercussion = "PERCUSSION";
constexpr std::string_view kDrums = "DRUMS";

struct Found {
  std::size_t index;
  bool isMain;
};

bool isOption(const Hit& hit, EntryOption option) { return hit.option == option; }

// Only main hits are dropped, and only beside another hit of the same category, so a list that had
// hits never becomes empty here. Hits without a category are kept and take no part.
void dropGeneralTerms(std::vector<HitRef>& instruments) {
  std::map<std::string, Found> found;
  std::set<std::size_t> drop;
  for (std::size_t i = 0; i < instruments.size(); ++i) {
    const Hit& hit = *instruments[i];
    if (!hit.category) continue;
    auto existing = found.find(*hit.category);
    if (isOption(hit, EntryOption::main)) {
      // With a particular DRUMS hit at index 0 and the main one at index 1, index 1 is dropped
      // here. In the opposite order the main hit is already recorded when the particular one
      // arrives, and index 0 is dropped below.
      if (existing != found.end() && !existing->second.isMain) {
        drop.insert(i);
      } else {
        found.insert_or_assign(*hit.category, Found{i, true});
      }
    } else {
      if (existing != found.end() && existing->second.isMain) drop.insert(existing->second.index);
      found.insert_or_assign(*hit.category, Found{i, false});
    }
  }
  std::vector<HitRef> kept;
  kept.reserve(instruments.size());
  // Removal waits for a second pass because the recorded indices refer to the unchanged list.
  for (std::size_t i = 0; i < instruments.size(); ++i) {
    if (!drop.contains(i)) kept.push_back(std::move(instruments[i]));
  }
  instruments = std::move(kept);
}

std::set<std::size_t> promoteCategorizable(const std::vector<HitRef>& categorizable, std::vector<HitRef>& instruments) {
  std::set<std::string> categories;
  for (const auto& hit : categorizable) {
    if (hit->category) categories.insert(*hit->category);
  }
  std::set<std::size_t> promoted;
  const auto firstWeak = std::find_if(categorizable.begin(), categorizable.end(),
                                      [](const HitRef& hit) { return isOption(*hit, EntryOption::weak); });
  // With hits of KEYS, BASS (weak) and KEYS (weak), two categories compete and only index 1 is
  // promoted. With a single category, or with no weak hit, all of them are.
  if (firstWeak != categorizable.end() && categories.size() >= 2) {
    promoted.insert(static_cast<std::size_t>(firstWeak - categorizable.begin()));
  } else {
    for (std::size_t i = 0; i < categorizable.size(); ++i) promoted.insert(i);
  }
  for (const std::size_t i : promoted) PipelineRules::promote(*categorizable[i], instruments);
  return promoted;
}

void removeEverywhere(const std::vector<const Hit*>& losers, std::vector<HitRef>& list) {
  std::erase_if(list, [&](const HitRef& hit) {
    return std::find(losers.begin(), losers.end(), hit.get()) != losers.end();
  });
}

}  // namespace

void PipelineRules::promote(const Hit& hit, std::vector<HitRef>& list) {
  // Works on a copy, because the original may still be held by another list. Without its option
  // the copy can no longer win as a strong hit in applyStrongRule.
  auto copy = std::make_shared<Hit>(hit);
  copy->option.reset();
  copy->score = 0;
  list.push_back(std::move(copy));
}

void PipelineRules::checkGeneralParticular(std::vector<HitRef>& instruments, std::vector<HitRef>& categorizable,
                                           std::vector<HitRef>& generalInfo) {
  // Has to come before dropGeneralTerms, so that former PERCUSSION hits compete with the DRUMS
  // ones as one category.
  for (auto& hit : instruments) {
    if (hit->category == kPercussion) hit->category = std::string(kDrums);
  }
  dropGeneralTerms(instruments);
  std::set<std::size_t> promoted;
  if (instruments.empty() && !categorizable.empty()) promoted = promoteCategorizable(categorizable, instruments);
  for (std::size_t i = 0; i < categorizable.size(); ++i) {
    // The originals of promoted hits are left out, otherwise the same occurrence would be in both
    // lists.
    if (!promoted.contains(i)) generalInfo.push_back(categorizable[i]);
  }
  categorizable.clear();
}

void PipelineRules::checkIntersections(std::vector<HitRef>& instruments, std::vector<HitRef>& generalInfo) {
  if (instruments.size() + generalInfo.size() < 2) return;
  std::vector<std::pair<const Hit*, bool>> ordered;
  ordered.reserve(instruments.size() + generalInfo.size());
  for (const auto& hit : instruments) ordered.emplace_back(hit.get(), true);
  for (const auto& hit : generalInfo) ordered.emplace_back(hit.get(), false);
  // The sort is stable and instruments were added first, so at an equal start the instrument hit
  // comes before the general-info hit.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.first->start < b.first->start; });

  std::vector<const Hit*> losers;
  auto mark = [&losers](const Hit* hit) {
    if (std::find(losers.begin(), losers.end(), hit) == losers.end()) losers.push_back(hit);
  };
  for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
    const auto [a, aIsInstrument] = ordered[i];
    const auto [b, bIsInstrument] = ordered[i + 1];
    // Ends are exclusive, so [0, 4) and [4, 8) only touch and both stay.
    if (b->start >= a->end) continue;
    if (bIsInstrument && !aIsInstrument) {
      mark(a);
    } else if (aIsInstrument && !bIsInstrument) {
      // Two hits of one kind are compared by visible characters, not bytes. For "bass" at [0, 4)
      // and "bass guitar" at [0, 11), 4 is less than 11 and "bass" loses in either order.
      mark(b);
    } else if (platform::Graphemes::count(b->keyword) < platform::Graphemes::count(a->keyword)) {
      mark(b);
    } else {
      mark(a);
    }
  }
  // Nothing is removed until all neighbours have been compared, so a hit already marked is still
  // compared with the next one.
  if (losers.empty()) return;
  removeEverywhere(losers, instruments);
  removeEverywhere(losers, generalInfo);
}

void PipelineRules::applyStrongRule(std::vector<HitRef>& instruments, std::vector<HitRef>& generalInfo) {
  const auto strong = std::find_if(instruments.begin(), instruments.end(),
                                    [](const HitRef& hit) { return isOption(*hit, EntryOption::strong); });
  if (strong == instruments.end()) return;
  // Holds its own reference, since the loop moves other entries out and the list is then
  // overwritten.
  HitRef winner = *strong;
  for (auto& hit : instruments) {
    if (hit != winner) generalInfo.push_back(std::move(hit));
  }
  instruments.assign(1, std::move(winner));
}

void PipelineRules::checkSameGroup(std::vector<HitRef>& instruments) {
  if (instruments.size() < 2) return;
  std::set<std::string> categories;
  for (const auto& hit : instruments) {
    if (hit->category) categories.insert(*hit->category);
  }
  // Hits without a category are not counted: one of BASS and one without still merge, while a list
  // with no category at all is left alone.
  if (categories.size() != 1) return;
  auto merged = std::make_shared<Hit>();
  merged->entryId = Hit::kMergedEntryId;
  merged->category = instruments.front()->category;
  // Needed when the first hit has no category but a later one does.
  if (!merged->category) merged->category = *categories.begin();
  merged->instrument = merged->category;
  for (std::size_t i = 0; i < instruments.size(); ++i) {
    if (i > 0) merged->keyword += ' ';
    merged->keyword += instruments[i]->keyword;
  }
  // The joined keyword matches no single stretch of the name. The empty range makes the classifier
  // report the keyword itself as the matched text.
  merged->start = 0;
  merged->end = 0;
  merged->isCanonical = false;
  merged->formCategoryCount = 1;
  instruments.assign(1, std::move(merged));
}

}  // namespace varda::rename
