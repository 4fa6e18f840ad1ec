/*
 * Finds keyword occurrences in a name and files them as hits in three lists. `collect` sorts the
 * automaton's matches, `buildCandidates` pairs them with the entries that own each pattern, and
 * the main loop tests each candidate against word boundaries and the hits filed so far. Since
 * `processDedup` compares with earlier hits alone, the candidate order decides which of two rivals
 * survives. Matching and comparing use the lower-cased copy; boundary tests and number lookup use
 * the normalised bytes.
 */
#include "VardaRenameKit/HitCollector.h"

#include "VardaRenameKit/WordBoundary.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>

namespace varda::rename {

namespace {

struct Candidate {
  std::int32_t entryIndex;
  std::int32_t start;
  std::int32_t end;
  std::int32_t formCategoryCount;
  // A canonical form of a categorizable entry is 1 × 2 + 1 = 3; shifting right by one gives back
  // kind 1.
  std::uint8_t flags;  // entry kind × 2 + canonical bit

  int kind() const { return flags >> 1; }
  bool isCanonical() const { return (flags & 1) != 0; }
};

// Changes ASCII letters in place and keeps the length, so an offset into the copy is equally valid
// in the normalised name.
std::vector<std::uint8_t> lowerCopy(const std::vector<std::uint8_t>& normalized) {
  std::vector<std::uint8_t> lower(normalized);
  for (auto& b : lower) {
    if (b >= 'A' && b <= 'Z') b = static_cast<std::uint8_t>(b + 0x20);
  }
  return lower;
}

std::span<const std::uint8_t> slice(std::span<const std::uint8_t> bytes, std::int64_t start, std::int64_t end) {
  return bytes.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

bool contains(std::span<const std::uint8_t> haystack, std::span<const std::uint8_t> needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// Needs `sorted` grouped by pattern and ascending by start: the outer loop takes one pattern's run
// at a time, the inner one picks occurrences from left to right.
std::vector<Candidate> buildCandidates(const KnowledgeBase& kb, const std::vector<PatternMatch>& sorted) {
  std::vector<Candidate> candidates;
  const auto& owners = kb.patternOwners();
  const auto& entries = kb.entries();
  std::size_t i = 0;
  while (i < sorted.size()) {
    const std::int32_t pattern = sorted[i].patternIndex;
    const auto& patternOwners = owners[static_cast<std::size_t>(pattern)];
    const std::int32_t categoryCount = kb.formCategoryCount()[static_cast<std::size_t>(pattern)];
    // Below every valid start, so an occurrence at offset 0 is taken. For a pattern "aa" in "aaa",
    // [0, 2) is taken and [1, 3) is passed over because 1 < 2; one starting at 2 would be
    // accepted.
    std::int64_t lastEnd = -1;
    for (; i < sorted.size() && sorted[i].patternIndex == pattern; ++i) {
      const PatternMatch& match = sorted[i];
      if (match.start < lastEnd) continue;  // overlaps the previous taken occurrence of this pattern
      lastEnd = match.end;
      for (const FormOwner& owner : patternOwners) {
        const auto kind = static_cast<std::uint8_t>(entries[static_cast<std::size_t>(owner.entryIndex)].kind);
        candidates.push_back(Candidate{owner.entryIndex, match.start, match.end, categoryCount,
                                       static_cast<std::uint8_t>(kind * 2 + (owner.isCanonical ? 1 : 0))});
      }
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.kind() != b.kind()) return a.kind() < b.kind();
    if (a.entryIndex != b.entryIndex) return a.entryIndex < b.entryIndex;
    if (a.start != b.start) return a.start < b.start;
    // At the same start the longer form goes first, so a shorter form of the same entry finds it
    // already filed, provided it passed the boundary test.
    return a.end > b.end;
  });
  return candidates;
}

}  // namespace

std::vector<std::uint8_t> HitCollector::collapseWhitespace(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(bytes.size());
  bool pendingSpace = false;
  for (const std::uint8_t b : bytes) {
    if (b == ' ') {
      // A space is only remembered here and written when another byte follows, which drops
      // trailing spaces; the test for empty output drops leading ones.
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out.push_back(' ');
    pendingSpace = false;
    out.push_back(b);
  }
  return out;
}

std::optional<std::size_t> HitCollector::indexOfSubsequence(std::span<const std::uint8_t> needle,
                                                           std::span<const std::uint8_t> haystack) {
  if (needle.empty() || needle.size() > haystack.size()) return std::nullopt;
  const auto found = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
  if (found == haystack.end()) return std::nullopt;
  return static_cast<std::size_t>(found - haystack.begin());
}

std::optional<std::string> HitCollector::checkNumberPresence(std::span<const std::uint8_t> fileCleared,
                                                             std::span<const std::uint8_t> normalized,
                                                             std::int64_t foundStart, std::int64_t foundEnd) {
  // Collapsed like `fileCleared`, since a keyword found with a double space inside would otherwise
  // not be found there.
  const std::vector<std::uint8_t> text = collapseWhitespace(slice(normalized, foundStart, foundEnd));
  if (text.empty()) return std::nullopt;
  const auto offset = indexOfSubsequence(text, fileCleared);
  if (!offset) return std::nullopt;
  // For "kick" in "kick 01", p starts at 0 + 4, steps over the space to 5 and collects "01"; the
  // digits stay text, so the leading zero is kept.
  std::size_t p = *offset + text.size();
  if (p + 1 < fileCleared.size() && fileCleared[p] == ' ') ++p;
  std::string digits;
  for (; p < fileCleared.size() && fileCleared[p] >= '0' && fileCleared[p] <= '9'; ++p) {
    digits.push_back(static_cast<char>(fileCleared[p]));
  }
  if (digits.empty()) return std::nullopt;
  return digits;
}

// Equal texts count as duplicates wherever they stand in the name, while containment matters only
// if the two ranges overlap. Each outcome returns at once, which also means the iterator is not
// used after `erase` has invalidated it.
void HitCollector::processDedup(std::int64_t start, std::int64_t end, std::span<const std::uint8_t> lower,
                                std::vector<HitRef>& list, bool& skip) {
  const std::int64_t n = end - start;
  const auto newText = slice(lower, start, end);
  for (auto it = list.begin(); it != list.end(); ++it) {
    const Hit& hit = **it;
    // A hit with an empty range has no text to compare and is left in the list.
    if (hit.start == hit.end) continue;
    const std::int64_t d = hit.end - hit.start;
    const auto hitText = slice(lower, hit.start, hit.end);
    if (d == n && std::equal(hitText.begin(), hitText.end(), newText.begin(), newText.end())) {
      list.erase(it);
      return;
    }
    // Ends are exclusive, so [0, 4) and [4, 8) merely touch and do not overlap.
    if (start >= hit.end || hit.start >= end) continue;
    if (n >= d && contains(newText, hitText)) {
      list.erase(it);
      return;
    }
    if (d >= n && contains(hitText, newText)) {
      skip = true;
      return;
    }
  }
}

HitCollector::Result HitCollector::collect(const KnowledgeBase& kb, const std::vector<std::uint8_t>& normalized) {
  Result result;
  const std::vector<std::uint8_t> lower = lowerCopy(normalized);
  result.sortedMatches = kb.automaton().search(lower);
  // Brings equal patterns together and orders them by start, as `buildCandidates` requires.
  std::stable_sort(result.sortedMatches.begin(), result.sortedMatches.end(),
                   [](const PatternMatch& a, const PatternMatch& b) {
                     if (a.patternIndex != b.patternIndex) return a.patternIndex < b.patternIndex;
                     if (a.start != b.start) return a.start < b.start;
                     return a.end < b.end;
                   });
  const std::vector<Candidate> candidates = buildCandidates(kb, result.sortedMatches);
  if (candidates.empty()) return result;

  const std::vector<std::uint8_t> fileCleared = collapseWhitespace(normalized);
  // The order must follow the numbers of `EntryKind` (0, 1, 2), because the candidate's kind is
  // the index when its hit is filed below.
  const std::array<std::reference_wrapper<std::vector<HitRef>>, 3> lists{result.instruments, result.categorizable,
                                                                          result.generalInfo};
  for (const Candidate& candidate : candidates) {
    const KBEntry& entry = kb.entries()[static_cast<std::size_t>(candidate.entryIndex)];
    // Short forms and general-info entries must pass the boundary test even if the entry does not
    // ask for whole words.
    const bool strict = entry.wholeWord || entry.kind == EntryKind::generalInfo ||
                        WordBoundary::isShortForm(normalized, candidate.start, candidate.end);
    if (strict && !WordBoundary::passes(normalized, candidate.start, candidate.end)) continue;

    bool skip = false;
    // All three lists are compared, so a candidate can replace, or give way to, a hit of another
    // kind.
    for (auto& list : lists) processDedup(candidate.start, candidate.end, lower, list.get(), skip);
    if (skip) continue;

    auto hit = std::make_shared<Hit>();
    const bool general = entry.kind == EntryKind::generalInfo;
    hit->entryId = entry.id;
    hit->category = entry.category;
    if (!general) {
      hit->instrument = entry.instrument;
      hit->option = entry.option;
    }
    hit->keyword = entry.keep;
    hit->start = candidate.start;
    hit->end = candidate.end;
    hit->possibleNumber = checkNumberPresence(fileCleared, normalized, candidate.start, candidate.end);
    hit->isCanonical = candidate.isCanonical();
    hit->formCategoryCount = candidate.formCategoryCount;
    lists[static_cast<std::size_t>(candidate.kind())].get().push_back(std::move(hit));
  }
  return result;
}

}  // namespace varda::rename
