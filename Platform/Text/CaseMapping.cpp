/*
 * Re-cases text through ICU, with a byte-by-byte shortcut for ASCII. The whole-text functions go
 * through mapped(), which repairs ill-formed input before mappedValid() chooses between the
 * shortcut and ICU. The capitalizing functions cut the text into characters and call mappedValid()
 * directly, so the pieces they pass must already be well-formed.
 */
#include "Platform/Text/CaseMapping.h"

#include "Platform/Text/Graphemes.h"
#include "Platform/Text/IcuText.h"
#include "Platform/Text/Utf8.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>

#include <algorithm>

namespace platform {
namespace {

// The root locale: no language-specific rules, whatever the process locale is.
constexpr const char* kRootLocale = "";

enum class Mapping { upper, lower, fold };

// Lowering and folding share the second branch because they agree on every ASCII letter.
char asciiMapped(char c, Mapping mapping) {
  if (mapping == Mapping::upper) return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Maps well-formed `text`.
std::string mappedValid(std::string_view text, Mapping mapping) {
  if (Utf8::isAscii(text)) {
    std::string out(text);
    for (char& c : out) c = asciiMapped(c, mapping);
    return out;
  }
  std::string out;
  // The sink appends to `out`; the source length is just a starting capacity, as the result can be
  // longer than the input.
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  const icu::StringPiece piece = icutext::toPiece(text);
  switch (mapping) {
    case Mapping::upper: icu::CaseMap::utf8ToUpper(kRootLocale, 0, piece, sink, nullptr, status); break;
    case Mapping::lower: icu::CaseMap::utf8ToLower(kRootLocale, 0, piece, sink, nullptr, status); break;
    case Mapping::fold: icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, piece, sink, nullptr, status); break;
  }
  icutext::check(status, "case mapping");
  return out;
}

std::string mapped(std::string_view text, Mapping mapping) {
  if (Utf8::isValid(text)) return mappedValid(text, mapping);
  return mappedValid(Utf8::repaired(text), mapping);
}

// A character of several code points is a separator only if all of them are: CR LF counts under
// the default set, a space carrying a combining accent does not.
bool isSeparator(std::string_view character, const CharacterSet& separators) {
  const auto codePoints = Utf8::codePoints(character);
  return std::all_of(codePoints.begin(), codePoints.end(), [&](char32_t c) { return separators.contains(c); });
}

}  // namespace

std::string CaseMapping::uppercased(std::string_view text) { return mapped(text, Mapping::upper); }

std::string CaseMapping::lowercased(std::string_view text) { return mapped(text, Mapping::lower); }

std::string CaseMapping::folded(std::string_view text) { return mapped(text, Mapping::fold); }

std::string CaseMapping::capitalizedFirst(std::string_view text) {
  const std::string valid = Utf8::repaired(text);
  const auto boundaries = Graphemes::boundaries(valid);
  // A non-empty text has at least two boundaries, its start and the end of its first character, so
  // fewer means there is nothing to map.
  if (boundaries.size() < 2) return valid;
  const std::string_view whole(valid);
  // The pieces are joined rather than overwritten in place because the first may grow: "ßa" gives
  // "SSa".
  return mappedValid(whole.substr(0, boundaries[1]), Mapping::upper) + std::string(whole.substr(boundaries[1]));
}

std::string CaseMapping::capitalizedWords(std::string_view text, const CharacterSet& separators) {
  std::string out;
  bool wordStart = true;
  for (const std::string& character : Graphemes::split(text)) {
    if (isSeparator(character, separators)) {
      out += character;
      wordStart = true;
    } else {
      // Mapped without its neighbours, a sigma at the end of a word lowers to "σ": "ΟΔΟΣ" gives
      // "Οδοσ", unlike lowercased().
      out += mappedValid(character, wordStart ? Mapping::upper : Mapping::lower);
      wordStart = false;
    }
  }
  return out;
}

}  // namespace platform
