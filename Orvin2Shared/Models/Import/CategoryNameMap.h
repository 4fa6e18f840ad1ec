// CategoryNameMap: a map keyed by import category names, as the import settings hold their
// per-category Strip Silence settings and template tracks.
//
// Category names reach the panel from stored settings, from file names and from Pro Tools, in
// composed or decomposed Unicode form, so the map treats canonically equivalent names as one key
// ("é" as one code point or as "e" plus a combining accent). Its iteration order is the order in
// which the import settings write their entries: code point by code point after canonical
// composition, so in plain ASCII upper-case letters come before lower-case ones ("Bass", "drums",
// "vox"). A key keeps the spelling it was first inserted with.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "Platform/Text/Normalization.h"

namespace orvin2 {

// Orders names code point by code point after canonical composition; equivalent names are equal.
struct CanonicalNameOrder {
  bool operator()(std::string_view a, std::string_view b) const {
    return platform::Normalization::compareCanonically(a, b) < 0;
  }
};

template <class T>
using CategoryNameMap = std::map<std::string, T, CanonicalNameOrder>;

// Whether two maps hold the same entries: canonically equivalent keys with equal values. (The map's
// own == would compare the keys' spellings byte for byte.)
template <class T>
bool sameEntries(const CategoryNameMap<T>& a, const CategoryNameMap<T>& b) {
  if (a.size() != b.size()) return false;
  const CanonicalNameOrder order;
  for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right) {
    if (order(left->first, right->first) || order(right->first, left->first)) return false;
    if (!(left->second == right->second)) return false;
  }
  return true;
}

}  // namespace orvin2
