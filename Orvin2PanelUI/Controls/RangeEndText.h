// RangeEndText: the small text rules the two range-end fields share (PrintTimecode, PrintBarsBeats
// and their cells): trimming horizontal white space, whole numbers, keeping numeric characters and
// the tails of a pasted text. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvin2::rangeend {

// `text` without spaces of every kind and tabs at both ends (line breaks stay).
std::string trimmed(std::string_view text);
// One to `maxLength` ASCII digits read as a decimal number; anything else (a sign, another
// script's digits, an empty text) is none.
std::optional<std::int64_t> wholeNumber(std::string_view text, std::size_t maxLength);
// A cell's text as a number, else `fallback` (an empty cell, digits that do not read).
std::int64_t numberOr(std::string_view text, std::int64_t fallback);
// The numeric characters of `text` (of any script), in order.
std::string numericCharacters(std::string_view text);
// `text`, then `text` without its first character, without its first two, ... (by code point).
std::vector<std::string_view> tails(std::string_view text);

}  // namespace orvin2::rangeend
