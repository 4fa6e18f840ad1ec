// TokenSpelling: the second spelling of a two-spelling token enumeration.
//
// PTSL knows many option values under an older name and a newer, prefixed one, and sends the
// newer one to Pro Tools 2025.6 and later. A token enumeration keeps one spelling as its raw value
// (its RawValueTable, see Platform/Coding/RawValueEnumeration.h) and the other in a table of this
// kind, in case order:
//
//   inline constexpr OtherSpellings<PTSLMediaLocation, 5> kPTSLMediaLocationModernTokens{{
//       {PTSLMediaLocation::sessionStart, "MLocation_SessionStart"}, ...}};
//   std::string_view modernToken(PTSLMediaLocation value) { return otherSpelling(kPTSLMediaLocationModernTokens, value); }
//   std::string_view token(PTSLMediaLocation value, const HostVersion& version) {
//     return tokenFor(version, platform::rawValue(value), modernToken(value));
//   }
//
// Pure; call from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "VardaProToolsKit/Session/PTSLVocabulary.h"

namespace varda::protools {

template <class E, std::size_t N>
using OtherSpellings = std::array<std::pair<E, std::string_view>, N>;

// The other spelling of `value`; every case is in its table, so this never gives the empty text for
// a declared case.
template <class E, std::size_t N>
constexpr std::string_view otherSpelling(const OtherSpellings<E, N>& table, E value) {
  for (const auto& [candidate, spelling] : table) {
    if (candidate == value) return spelling;
  }
  return {};
}

// The older spelling for an unknown host or one before 2025.6, the newer one from then on.
constexpr std::string_view tokenFor(const HostVersion& version, std::string_view older, std::string_view newer) {
  return PTSLVocabulary::usesModernTokens(version) ? newer : older;
}

}  // namespace varda::protools
