// CaseInsensitive: locale-independent comparison of texts with letter case ignored.
//
// Track names must be unique regardless of case, menu entries and route names are matched
// ignoring case, and taken names are kept in sets by a case-insensitive key. Two texts are equal
// here when they are equal after full case folding under canonical equivalence ("STRASSE" and
// "straße" are equal; "é" composed and decomposed are equal). Accents, other marks and character
// width stay significant. The system runs with a neutral locale, so the locale-aware
// case-insensitive tests of the behaviour ("contains, ignoring case, in the user's locale") use
// `contains` here as well.
//
// Ill-formed UTF-8 is read as described in Utf8.h. All functions are pure and may be called from
// any thread; they throw only when ICU itself fails.
#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace platform {

class CaseInsensitive final {
 public:
  CaseInsensitive() = delete;

  // The comparison key: NFC of the full case folding of NFD of the text. Two texts have equal keys
  // exactly when `equal` holds, so the key serves for maps, sets and hashing.
  static std::string key(std::string_view text);

  static bool equal(std::string_view a, std::string_view b);

  // Orders the keys code point by code point ("Take 10" before "Take 2", "_" before "a").
  static std::strong_ordering compare(std::string_view a, std::string_view b);

  // As `compare`, but runs of ASCII digits compare by their numeric value ("Take 2" before
  // "Take 10"). Runs of equal value written with a different number of leading zeros ("007" and
  // "7") are equivalent, hence the weak ordering.
  static std::weak_ordering compareNumerically(std::string_view a, std::string_view b);

  // Whether `needle` occurs in `haystack` ignoring case, as a run of whole user-perceived
  // characters (a plain "e" is not found inside "e" with a combining accent). An empty needle is
  // found nowhere.
  static bool contains(std::string_view haystack, std::string_view needle);
};

}  // namespace platform
