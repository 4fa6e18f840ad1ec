#include "VardaProToolsKit/Client/ReplyValueParsing.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/Graphemes.h"

namespace varda::protools {
namespace {

// The characters of `text` that Unicode counts as numbers, in order.
std::string numericCharacters(std::string_view text) {
  std::string kept;
  for (const auto& character : platform::Graphemes::split(text)) {
    if (platform::CharacterProperties::isNumber(character)) kept += character;
  }
  return kept;
}

// A non-empty run of ASCII digits that fits in 64 bits, else nothing.
std::optional<std::int64_t> parseDigits(std::string_view digits) {
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// One optional sign followed by ASCII digits, fitting in 64 bits.
std::optional<std::int64_t> parseSigned(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // Read the magnitude as unsigned so that INT64_MIN, whose magnitude exceeds INT64_MAX, parses.
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  constexpr auto maxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (!negative) {
    if (magnitude > maxPositive) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > maxPositive + 1) return std::nullopt;
  return magnitude == maxPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                      : -static_cast<std::int64_t>(magnitude);
}

// The last piece of `token` split at "_" with empty pieces dropped; the whole token when none.
std::string_view lastUnderscorePiece(std::string_view token) {
  std::string_view last = token;
  bool found = false;
  std::size_t start = 0;
  while (start <= token.size()) {
    const auto end = std::min(token.find('_', start), token.size());
    if (end > start) {
      last = token.substr(start, end - start);
      found = true;
    }
    start = end + 1;
  }
  return found ? last : token;
}

}  // namespace

std::int64_t parseSampleRate(std::string_view token) {
  return parseDigits(numericCharacters(lastUnderscorePiece(token))).value_or(kDefaultSampleRate);
}

std::int64_t parseBitDepth(std::string_view token) {
  return parseDigits(numericCharacters(token)).value_or(kDefaultBitDepth);
}

std::optional<std::int64_t> sampleDistance(std::string_view from, std::string_view to) {
  const auto start = parseSigned(from);
  const auto end = parseSigned(to);
  if (!start || !end) return std::nullopt;
  if (*end <= *start) return 0;
  std::int64_t distance = 0;
  if (__builtin_sub_overflow(*end, *start, &distance)) return std::numeric_limits<std::int64_t>::max();
  return distance;
}

}  // namespace varda::protools
