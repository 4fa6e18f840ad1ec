/*
 * Finds unique track names by testing numbered candidates against a set of held keys. A candidate
 * sequence is chosen once, from how the name ends, and then only counts up; the first candidate
 * whose key is not held wins. Searching does not reserve the name found, so a caller that needs
 * several must insert each before looking for the next, as the list operation does.
 */
#include "Orvin2Shared/Models/Import/TrackNameDedupe.h"

#include <unordered_map>
#include <utility>

#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {
namespace {

constexpr std::size_t kMaxCounterDigits = 4;
constexpr std::int64_t kFirstCounter = 2;

using platform::isAsciiDigit;

// The first free candidate of `candidates`, which it is left just past.
std::string firstFree(TrackNameDedupe::Candidates& candidates, const TrackNameDedupe::HeldNames& held) {
  // Ends because the set is finite and the counter makes each candidate new.
  for (;;) {
    std::string candidate = candidates.next();
    if (!held.contains(candidate)) return candidate;
  }
}

}  // namespace

// ---- HeldNames ----

TrackNameDedupe::HeldNames::HeldNames(const std::vector<std::string>& names) {
  for (const auto& name : names) insert(name);
}

std::string TrackNameDedupe::HeldNames::key(std::string_view name) {
  // Composing makes a precomposed "é" and an "e" with a combining accent share one key.
  return platform::Normalization::toNFC(platform::CaseMapping::lowercased(name));
}

void TrackNameDedupe::HeldNames::insert(std::string_view name) { keys_.insert(key(name)); }

bool TrackNameDedupe::HeldNames::contains(std::string_view name) const {
  // The emptiness test spares the case mapping and composition when nothing is held.
  return !keys_.empty() && keys_.contains(key(name));
}

// ---- Candidates ----

TrackNameDedupe::Candidates::Candidates(std::string_view name) {
  if (Split split = TrackNameDedupe::split(name); split.number) {
    prefix_ = std::move(split.base) + " (";
    suffix_ = ")";
    // "Vox (3)" continues with "Vox (4)". "Vox (9999)" gives "Vox (10000)", whose five digits
    // split() no longer takes for a counter, so that name in turn would continue with "Vox (10000)
    // 1".
    number_ = static_cast<std::uint64_t>(*split.number) + 1;
  } else if (TrackNameDedupe::endsInNumber(name)) {
    // Brackets keep the counter apart from the name's own number: "Take 7" becomes "Take 7 (2)",
    // not "Take 7 1".
    prefix_ = std::string(name) + " (";
    suffix_ = ")";
    number_ = kFirstCounter;
  } else {
    prefix_ = std::string(name) + " ";
    number_ = 1;
  }
}

std::string TrackNameDedupe::Candidates::next() { return prefix_ + std::to_string(number_++) + suffix_; }

// ---- The operations ----

TrackNameDedupe::Split TrackNameDedupe::split(std::string_view name) {
  const Split none{std::string(name), std::nullopt};
  if (name.empty() || name.back() != ')') return none;
  // The last " (" counts, so "A (2) (3)" has the base "A (2)" and the number 3.
  const std::size_t open = name.rfind(" (");
  if (open == std::string_view::npos || open == 0) return none;
  // " (" ends before the final ")", so the digits lie between the two.
  const std::string_view digits = name.substr(open + 2, name.size() - 1 - (open + 2));
  // Limiting the length before the loop keeps the number at 9999 or below, so the arithmetic
  // cannot overflow.
  if (digits.empty() || digits.size() > kMaxCounterDigits || digits.front() == '0') return none;
  std::int64_t number = 0;
  for (const char digit : digits) {
    if (!isAsciiDigit(digit)) return none;
    number = number * 10 + (digit - '0');
  }
  // With leading zeros already refused, this turns away only "1".
  if (number < kFirstCounter) return none;
  return Split{std::string(name.substr(0, open)), number};
}

bool TrackNameDedupe::endsInNumber(std::string_view name) {
  if (name.empty()) return false;
  const std::vector<std::size_t> boundaries = platform::Graphemes::boundaries(name);
  // The boundaries include the end of the name, so the last but one is where the final character
  // starts; the empty name, which has no such entry, has returned above.
  const std::size_t lastStart = boundaries[boundaries.size() - 2];
  return platform::CharacterProperties::isNumber(name.substr(lastStart));
}

std::string TrackNameDedupe::next(std::string_view name, const HeldNames& held) {
  Candidates candidates(name);
  return firstFree(candidates, held);
}

std::vector<std::string> TrackNameDedupe::names(const std::vector<std::string>& names,
                                                const std::vector<std::string>& taken) {
  HeldNames held(taken);
  std::vector<std::string> keys;
  keys.reserve(names.size());
  std::unordered_map<std::string, std::size_t> occurrences;
  // Counts by key, so "Kick" and "kick" are two occurrences of one name. keys[i] stays aligned
  // with names[i] for the pass below.
  for (const auto& name : names) ++occurrences[keys.emplace_back(HeldNames::key(name))];

  std::vector<std::optional<std::string>> result(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Settling kept names before any are generated stops a generated name from taking one that
    // appears later: "Kick", "Kick", "Kick 1" gives "Kick 2", "Kick 3", "Kick 1".
    if (held.keys_.contains(keys[i])) continue;
    if (occurrences[keys[i]] == 1 || endsInNumber(names[i])) {
      result[i] = names[i];
      held.keys_.insert(keys[i]);
    }
  }

  // Entries spelled alike walk the same candidates, and every candidate one of them passed is held by
  // now, so the next of them resumes where the last stopped instead of starting over: a list of many
  // equal names then costs linear time, not quadratic.
  std::unordered_map<std::string, Candidates> resumed;
  std::vector<std::string> unique;
  unique.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!result[i]) {
      // Keyed by exact spelling, not by the folded key, because the prefix carries the letter
      // case: "Kick" and "kick" each walk their own sequence, and the held set keeps the results
      // apart.
      Candidates& candidates = resumed.try_emplace(names[i], names[i]).first->second;
      result[i] = firstFree(candidates, held);
      held.insert(*result[i]);
    }
    // Moves the text out, which is fine because entry i is not read again.
    unique.push_back(std::move(*result[i]));
  }
  return unique;
}

}  // namespace orvin2
