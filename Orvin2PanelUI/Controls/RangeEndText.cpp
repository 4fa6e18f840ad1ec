/*
 * Holds the text helpers under the range-end parsers and cells. Reading a number accepts ASCII
 * digits only, while filtering keeps numeric characters of any script, so filtered text may still
 * fail to read as a number.
 */
#include "Orvin2PanelUI/Controls/RangeEndText.h"

#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Utf8.h"

namespace orvin2::rangeend {

std::string trimmed(std::string_view text) { return platform::CharacterSet::whitespaces().trim(text); }

std::optional<std::int64_t> wholeNumber(std::string_view text, std::size_t maxLength) {
  // The limit also guards the sum below against overflow, provided callers pass at most 18.
  if (text.empty() || text.size() > maxLength) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (!platform::isAsciiDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::int64_t numberOr(std::string_view text, std::int64_t fallback) {
  // Eighteen digits always fit; a cell never holds that many that matter once clamped.
  return wholeNumber(text, 18).value_or(fallback);
}

std::string numericCharacters(std::string_view text) {
  std::string kept;
  for (const char32_t c : platform::Utf8::codePoints(text)) {
    if (platform::CharacterProperties::isNumber(c)) platform::Utf8::append(kept, c);
  }
  return kept;
}

// The views point into the caller's text, which must outlive them. "1é2" gives three tails, since
// the second byte of "é" is skipped.
std::vector<std::string_view> tails(std::string_view text) {
  std::vector<std::string_view> result;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // A UTF-8 continuation byte never starts a character.
    if ((static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U) continue;
    result.push_back(text.substr(at));
  }
  return result;
}

}  // namespace orvin2::rangeend
