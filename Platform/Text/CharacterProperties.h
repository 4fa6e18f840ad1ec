// CharacterProperties: Unicode properties of one character, for the tests names are cut and
// classified by.
//
// Track and file names are split into words at characters that are neither letters nor numbers,
// time texts must consist of numeric characters, and leading punctuation or symbols are skipped
// in folder names. These tests are made in the Unicode sense, not for ASCII only: "é" and "ж" are
// letters, and "²", "½", "٣" (Arabic-Indic three) and "三" are numbers.
//
// Each test comes in two forms: on a code point, and on a character given as UTF-8 text (one
// user-perceived character, as Graphemes::split yields it). The character form consults only the
// character's first code point, so "e" followed by a combining accent is a letter; an empty text
// has no property. Ill-formed bytes are read as U+FFFD (see Utf8.h).
//
// The definitions:
// - letter: the Alphabetic property (letters, letter-like numbers such as Roman numerals, and
//   alphabetic marks).
// - number: any Numeric_Type (decimal digits of every script, superscripts, fractions, Roman
//   numerals, ideographic numbers).
// - wholeNumberValue: the numeric value of a character made of exactly one code point, when that
//   value is a whole number ("٣" gives 3, "½" gives none, "三" gives 3).
// - whitespace: the White_Space property (line breaks included).
// - newline: U+000A to U+000D, U+0085, U+2028 and U+2029.
// - punctuation: general category P; symbol: general category S.
//
// All functions are pure and may be called from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

class CharacterProperties final {
 public:
  CharacterProperties() = delete;

  static bool isLetter(char32_t codePoint);
  static bool isNumber(char32_t codePoint);
  static std::optional<std::int64_t> wholeNumberValue(char32_t codePoint);
  static bool isWholeNumber(char32_t codePoint) { return wholeNumberValue(codePoint).has_value(); }
  static bool isWhitespace(char32_t codePoint);
  static bool isNewline(char32_t codePoint);
  static bool isPunctuation(char32_t codePoint);
  static bool isSymbol(char32_t codePoint);

  static bool isLetter(std::string_view character);
  static bool isNumber(std::string_view character);
  static std::optional<std::int64_t> wholeNumberValue(std::string_view character);
  static bool isWholeNumber(std::string_view character) { return wholeNumberValue(character).has_value(); }
  static bool isWhitespace(std::string_view character);
  static bool isNewline(std::string_view character);
  static bool isPunctuation(std::string_view character);
  static bool isSymbol(std::string_view character);
};

// Whether `c` is one of the ASCII digits 0-9, for texts read byte by byte as ASCII (a counter
// suffix, the ASCII short path of name matching) where the Unicode tests above do not apply.
inline constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace platform
