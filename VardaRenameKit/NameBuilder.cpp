/*
 * Builds two strings from one normalised name. The cleaned name is cut from the name's own bytes,
 * using raw matches that are filtered, sorted and taken from left to right without overlap. The
 * new name is put together from the canonical keywords of the surviving hits, in order of
 * position. Both fall back to the whole normalised text, the first when no match is left and the
 * second for a lone OTHERS category. Positions are byte offsets into the normalised name, with the
 * end exclusive.
 */
#include "VardaRenameKit/NameBuilder.h"

#include "VardaRenameKit/WordBoundary.h"

#include "Platform/Text/BlankTrimmed.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Utf8.h"

#include <algorithm>
#include <cstddef>

namespace varda::rename {

namespace {

// Compared exactly, so case matters; KnowledgeBase::compile upper-cases the categories of its
// entries.
constexpr std::string_view kOthers = "OTHERS";

std::string decoded(std::span<const std::uint8_t> bytes) {
  return platform::Utf8::repaired(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A pattern is strict when every owner is a whole-word or a general-info entry.
bool isStrict(const KnowledgeBase& kb, std::int32_t pattern) {
  const auto& owners = kb.patternOwners()[static_cast<std::size_t>(pattern)];
  // all_of is true for an empty range, so without this line a pattern with no owners would count
  // as strict.
  if (owners.empty()) return false;
  return std::all_of(owners.begin(), owners.end(), [&](const FormOwner& owner) {
    const KBEntry& entry = kb.entries()[static_cast<std::size_t>(owner.entryIndex)];
    return entry.wholeWord || entry.kind == EntryKind::generalInfo;
  });
}

// Keyword "TOM" with number "2" gives "TOM 2"; an empty number counts as none and leaves no
// trailing space.
std::string tokenOf(const Hit& hit) {
  if (hit.possibleNumber && !hit.possibleNumber->empty()) return hit.keyword + " " + *hit.possibleNumber;
  return hit.keyword;
}

// Whether `t` ends with the character `u` starts with, and that character is a number.
bool sharesNumberAtSeam(const std::string& t, const std::string& u) {
  if (t.empty() || u.empty()) return false;
  const auto tCharacters = platform::Graphemes::split(t);
  const auto uCharacters = platform::Graphemes::split(u);
  if (tCharacters.empty() || uCharacters.empty()) return false;
  // Only one character on each side is compared, not the whole number: "GTR 1" before "12 STRING"
  // matches on "1".
  const std::string& last = tCharacters.back();
  return last == uCharacters.front() && platform::CharacterProperties::isNumber(last);
}

}  // namespace

std::string NameBuilder::wholeNameUppercased(std::span<const std::uint8_t> normalized) {
  const std::string text = decoded(normalized);
  std::string joined;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto next = text.find(' ', i);
    const std::size_t stop = next == std::string::npos ? text.size() : next;
    if (stop > i) {
      if (!joined.empty()) joined += ' ';
      joined.append(text, i, stop - i);
    }
    // When no space is left, stop is the text size and this steps past it, which ends the loop.
    // Leading, trailing and repeated spaces give empty pieces, so " A  B " becomes "A B".
    i = stop + 1;
  }
  return platform::CaseMapping::uppercased(joined);
}

// Digits stay text, so leading zeros survive and a long run cannot overflow. From position 4,
// "KICK 02" gives "02" and "KICK2" gives "2", while two spaces before the digits give none.
std::optional<std::string> NameBuilder::trailingNumber(std::int64_t position, std::span<const std::uint8_t> bytes) {
  if (position < 0) return std::nullopt;
  auto p = static_cast<std::size_t>(position);
  if (p < bytes.size() && bytes[p] == ' ') ++p;
  std::string digits;
  for (; p < bytes.size() && bytes[p] >= '0' && bytes[p] <= '9'; ++p) digits.push_back(static_cast<char>(bytes[p]));
  if (digits.empty()) return std::nullopt;
  return digits;
}

std::string NameBuilder::makeCleanedName(const KnowledgeBase& kb, const std::vector<PatternMatch>& sortedMatches,
                                         std::span<const std::uint8_t> normalized) {
  std::vector<PatternMatch> kept;
  kept.reserve(sortedMatches.size());
  for (const PatternMatch& match : sortedMatches) {
    // Short forms must pass the boundary check whoever owns them. Other forms that are not strict
    // are kept even inside a longer word.
    const bool strict = isStrict(kb, match.patternIndex) || WordBoundary::isShortForm(normalized, match.start, match.end);
    if (strict && !WordBoundary::passes(normalized, match.start, match.end)) continue;
    kept.push_back(match);
  }
  // Puts the longer match first where two begin together, so the overlap test below prefers it.
  // Ranges 0-4, 0-10 and 5-10 are ordered 0-10, 0-4, 5-10, and only 0-10 is used.
  std::stable_sort(kept.begin(), kept.end(), [](const PatternMatch& a, const PatternMatch& b) {
    if (a.start != b.start) return a.start < b.start;
    return a.end > b.end;
  });

  std::string joined;
  // -1 means nothing has been written yet: it lets a match at 0 through and holds back the first
  // separator.
  std::int64_t lastEnd = -1;
  for (const PatternMatch& match : kept) {
    // A match that begins exactly where the last one ended does not overlap and is kept.
    if (match.start < lastEnd) continue;
    std::string text = decoded(normalized.subspan(static_cast<std::size_t>(match.start),
                                                  static_cast<std::size_t>(match.end - match.start)));
    if (auto digits = trailingNumber(match.end, normalized)) text += " " + *digits;
    if (lastEnd >= 0) joined += ' ';
    joined += text;
    // Marks the end of the keyword, not of the number added after it, so a match that begins at
    // those digits can still follow.
    lastEnd = match.end;
  }
  std::string cleanedName = platform::CaseMapping::uppercased(platform::blankTrimmed(joined));
  if (cleanedName.empty()) cleanedName = wholeNameUppercased(normalized);
  return cleanedName;
}

std::optional<std::string> NameBuilder::positionalSuffix(const Hit& hit, std::span<const std::uint8_t> bytes,
                                                         const std::set<std::int64_t>& renderedStarts) {
  if (!hit.instrument) return std::nullopt;
  if (hit.possibleNumber && !hit.possibleNumber->empty()) return std::nullopt;
  const std::int64_t length = static_cast<std::int64_t>(bytes.size());
  const std::int64_t p = hit.end;
  // For "TOM L" the hit ends at 3, byte 3 is a space, and byte 4 is the last one, so the result is
  // "L". "TOM LOW" gives none, because the letter is followed by another.
  if (p < 0 || p >= length || bytes[static_cast<std::size_t>(p)] != ' ') return std::nullopt;
  if (p + 1 >= length) return std::nullopt;
  const std::uint8_t letter = bytes[static_cast<std::size_t>(p + 1)];
  const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
  if (!isLetter) return std::nullopt;
  if (p + 2 != length && bytes[static_cast<std::size_t>(p + 2)] != ' ') return std::nullopt;
  // A letter that begins a hit of its own is written by that hit, so adding it here would show it
  // twice.
  if (renderedStarts.contains(p + 1)) return std::nullopt;
  const char upper = static_cast<char>(letter >= 'a' ? letter - 0x20 : letter);
  return std::string(1, upper);
}

NameBuilder::Renaming NameBuilder::makeRenaming(const std::vector<HitRef>& instruments,
                                                const std::vector<HitRef>& generalInfo, std::string_view cleaned,
                                                std::span<const std::uint8_t> normalized,
                                                std::vector<std::string>& collected) {
  // Plain pointers, valid because the two lists keep the hits alive during the call. Instruments
  // are added first, and the stable sort keeps them ahead of general info at the same start.
  std::vector<const Hit*> hits;
  hits.reserve(instruments.size() + generalInfo.size());
  for (const auto& hit : instruments) hits.push_back(hit.get());
  for (const auto& hit : generalInfo) hits.push_back(hit.get());
  std::stable_sort(hits.begin(), hits.end(), [](const Hit* a, const Hit* b) { return a->start < b->start; });
  // Must be complete before the loop below, since the suffix check for one hit asks about hits
  // that come later.
  std::set<std::int64_t> renderedStarts;
  for (const Hit* hit : hits) renderedStarts.insert(hit->start);

  std::string name;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    const Hit& hit = *hits[i];
    if (hit.category) collected.push_back(*hit.category);
    const std::string token = tokenOf(hit);
    std::string part = token;
    // Drops this hit's number when the next token opens with the same digit: "GTR 1" followed by
    // "12 STRING" becomes "GTR 12 STRING". A digit that is part of the keyword itself stays.
    if (i + 1 < hits.size() && sharesNumberAtSeam(token, tokenOf(*hits[i + 1]))) part = hit.keyword;
    name += part;
    name += ' ';
    if (auto suffix = positionalSuffix(hit, normalized, renderedStarts)) {
      name += *suffix;
      name += ' ';
    }
  }

  // `collected` is neither cleared nor freed of duplicates here, so entries the caller already put
  // in count towards the size, and two hits in OTHERS take the ordinary route below.
  if (collected.size() == 1 && collected.front() == kOthers) {
    std::string whole = wholeNameUppercased(normalized);
    if (whole.empty()) whole = platform::CaseMapping::uppercased(cleaned);
    return Renaming{std::move(whole), true};
  }
  // Trimming removes the space left after the last part. With no hits the name is empty and
  // othersOnly is false.
  return Renaming{platform::CaseMapping::uppercased(platform::blankTrimmed(name)), false};
}

}  // namespace varda::rename
