/*
 * Turns a name's hits into a confidence and a share per category. `score` rates each instrument
 * hit with `rawScore`, sums the ratings per category, then weighs the leading category's share by
 * its best hit and by `coverage`. General-info hits enter through coverage alone, so they can
 * raise the confidence but not choose the category.
 */
#include "VardaRenameKit/Confidence.h"

#include "Platform/Text/Graphemes.h"

#include <algorithm>
#include <cstddef>

namespace varda::rename {

namespace {

constexpr double kMergedHitScore = 0.9;
constexpr double kNonCanonicalFactor = 0.92;

double baseScore(const std::optional<EntryOption>& option) {
  if (!option) return 0.9;
  switch (*option) {
    case EntryOption::main:
      return 0.55;
    case EntryOption::strong:
      return 1.0;
    case EntryOption::info:
      return 0.45;
    case EntryOption::weak:
      return 0.55;
  }
  return 0.9;
}

struct CategoryAggregate {
  std::string category;
  double total = 0;
  double best = 0;
};

}  // namespace

double Confidence::rawScore(const Hit& hit) {
  if (hit.entryId == Hit::kMergedEntryId) return kMergedHitScore;
  const std::int64_t span = static_cast<std::int64_t>(hit.end) - hit.start;
  // A hit without a span is measured by its keyword's graphemes instead of by bytes.
  const double length =
      span > 0 ? static_cast<double>(span) : static_cast<double>(platform::Graphemes::count(hit.keyword));
  // Reaches the cap at 7: a length of 3 gives 0.645, 7 gives 1.105, cut to 1. A strong,
  // non-canonical 3-byte form shared by two categories scores 1.0 × 0.645 × 0.5 × 0.92, about
  // 0.297.
  const double lengthFactor = std::min(1.0, 0.3 + 0.115 * length);
  const double ambiguityFactor = hit.formCategoryCount > 1 ? 1.0 / hit.formCategoryCount : 1.0;
  const double formFactor = hit.isCanonical ? 1.0 : kNonCanonicalFactor;
  return baseScore(hit.option) * lengthFactor * ambiguityFactor * formFactor;
}

double Confidence::coverage(const std::vector<HitRef>& instruments, const std::vector<HitRef>& generalInfo,
                            std::span<const std::uint8_t> normalized) {
  const auto nonSpace = static_cast<std::size_t>(std::count_if(
      normalized.begin(), normalized.end(), [](std::uint8_t b) { return b != ' '; }));
  if (nonSpace == 0) return 0;
  // One flag per byte, so overlapping hits count a byte once and the quotient cannot exceed 1.
  std::vector<bool> marked(normalized.size(), false);
  auto mark = [&](const HitRef& hit) {
    if (hit->start >= hit->end || hit->start < 0) return;
    const auto stop = std::min(static_cast<std::size_t>(hit->end), normalized.size());
    for (auto p = static_cast<std::size_t>(hit->start); p < stop; ++p) {
      if (normalized[p] != ' ') marked[p] = true;
    }
  };
  for (const auto& hit : instruments) mark(hit);
  for (const auto& hit : generalInfo) mark(hit);
  const auto covered = static_cast<std::size_t>(std::count(marked.begin(), marked.end(), true));
  return static_cast<double>(covered) / static_cast<double>(nonSpace);
}

Confidence::Score Confidence::score(const std::vector<HitRef>& instruments, const std::vector<HitRef>& generalInfo,
                                    std::span<const std::uint8_t> normalized) {
  Score result;
  if (instruments.empty()) return result;
  std::vector<CategoryAggregate> aggregates;
  for (const auto& hit : instruments) {
    const double raw = rawScore(*hit);
    hit->score = std::min(raw, 1.0);
    const std::string category = hit->category.value_or("UNKNOWN");
    auto found = std::find_if(aggregates.begin(), aggregates.end(),
                              [&](const CategoryAggregate& a) { return a.category == category; });
    if (found == aggregates.end()) {
      aggregates.push_back(CategoryAggregate{category, raw, raw});
    } else {
      found->total += raw;
      found->best = std::max(found->best, raw);
    }
  }
  double sum = 0;
  for (const auto& a : aggregates) sum += a.total;
  if (sum > 0) {
    for (const auto& a : aggregates) result.categoryScores[a.category] = a.total / sum;
  }
  const CategoryAggregate* top = &aggregates.front();
  for (const auto& a : aggregates) {
    // Strictly greater, so on a tie the category whose hit came first in `instruments` stays on
    // top.
    if (a.total > top->total) top = &a;
  }
  const double share = sum > 0 ? top->total / sum : 0;
  const double best = std::min(top->best, 1.0);
  const double cover = coverage(instruments, generalInfo, normalized);
  // The three weights add up to 1, so the share is the upper limit. With share 0.8, best 1.0 and
  // cover 0.5 the result is 0.8 × (0.55 + 0.30 + 0.075) = 0.74.
  result.confidence = std::min(1.0, share * (0.55 + 0.30 * best + 0.15 * cover));
  return result;
}

}  // namespace varda::rename
