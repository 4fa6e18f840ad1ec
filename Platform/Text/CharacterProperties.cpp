/*
 * Looks code points up in ICU's property tables, except for line breaks, which are a fixed list.
 * The text overloads decode the first code point with leading() and pass it to the code point
 * overloads, mostly through firstHas(). The text form of wholeNumberValue() calls leading()
 * itself, because it must also know whether anything follows.
 */
#include "Platform/Text/CharacterProperties.h"

#include "Platform/Text/Utf8.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cmath>

namespace platform {
namespace {

// Values above U+10FFFF become U+FFFD before the conversion, so a large char32_t cannot turn into
// a negative UChar32.
UChar32 icuCodePoint(char32_t codePoint) {
  return codePoint <= 0x10FFFF ? static_cast<UChar32>(codePoint) : static_cast<UChar32>(Utf8::kReplacementCharacter);
}

// The macro gives a single bit for the code point's general category, and `mask` joins the bits of
// several categories, so any overlap means membership.
bool inCategories(char32_t codePoint, std::uint32_t mask) {
  return (U_GET_GC_MASK(icuCodePoint(codePoint)) & mask) != 0;
}

// The first code point of `character` and whether it is the only one; nothing for an empty text.
struct Leading {
  char32_t codePoint;
  bool single;
};

std::optional<Leading> leading(std::string_view character) {
  // U8_NEXT reads a byte without first checking that there is one, so empty text has to leave
  // here.
  if (character.empty()) return std::nullopt;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(character.data());
  const auto length = static_cast<std::int64_t>(character.size());
  std::int64_t i = 0;
  UChar32 c;
  // Moves `i` past the code point and makes `c` negative for ill-formed bytes. For "e" with a
  // combining acute, `i` is 1 and `length` 3, so `single` is false.
  U8_NEXT(bytes, i, length, c);
  return Leading{c < 0 ? Utf8::kReplacementCharacter : static_cast<char32_t>(c), i == length};
}

template <typename Test>
bool firstHas(std::string_view character, Test test) {
  const auto first = leading(character);
  return first && test(first->codePoint);
}

}  // namespace

bool CharacterProperties::isLetter(char32_t codePoint) {
  return u_hasBinaryProperty(icuCodePoint(codePoint), UCHAR_ALPHABETIC);
}

bool CharacterProperties::isNumber(char32_t codePoint) {
  return u_getIntPropertyValue(icuCodePoint(codePoint), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

std::optional<std::int64_t> CharacterProperties::wholeNumberValue(char32_t codePoint) {
  const double value = u_getNumericValue(icuCodePoint(codePoint));
  // ICU's marker for "no value" is itself a whole number, so the floor test alone would let it
  // through. "½" fails the second test: 0.5 against 0.
  if (value == U_NO_NUMERIC_VALUE || value != std::floor(value)) return std::nullopt;
  // The largest values Unicode assigns are around 10^16, well inside the range of int64.
  if (std::fabs(value) > 9.0e18) return std::nullopt;
  // Casting a double outside the range of int64 would be undefined, hence the bound before it.
  return static_cast<std::int64_t>(value);
}

bool CharacterProperties::isWhitespace(char32_t codePoint) {
  return u_hasBinaryProperty(icuCodePoint(codePoint), UCHAR_WHITE_SPACE);
}

bool CharacterProperties::isNewline(char32_t codePoint) {
  return (codePoint >= 0x0A && codePoint <= 0x0D) || codePoint == 0x85 || codePoint == 0x2028 || codePoint == 0x2029;
}

bool CharacterProperties::isPunctuation(char32_t codePoint) { return inCategories(codePoint, U_GC_P_MASK); }

bool CharacterProperties::isSymbol(char32_t codePoint) { return inCategories(codePoint, U_GC_S_MASK); }

// The lambda takes a char32_t, which selects the code point overload instead of calling this one
// again; the other text forms rely on the same.
bool CharacterProperties::isLetter(std::string_view character) {
  return firstHas(character, [](char32_t c) { return isLetter(c); });
}

bool CharacterProperties::isNumber(std::string_view character) {
  return firstHas(character, [](char32_t c) { return isNumber(c); });
}

std::optional<std::int64_t> CharacterProperties::wholeNumberValue(std::string_view character) {
  const auto first = leading(character);
  // A digit followed by a combining mark has no whole value here, although isNumber() accepts it.
  if (!first || !first->single) return std::nullopt;
  return wholeNumberValue(first->codePoint);
}

bool CharacterProperties::isWhitespace(std::string_view character) {
  return firstHas(character, [](char32_t c) { return isWhitespace(c); });
}

// CR LF, a single user-perceived character, passes on its CR.
bool CharacterProperties::isNewline(std::string_view character) {
  return firstHas(character, [](char32_t c) { return isNewline(c); });
}

bool CharacterProperties::isPunctuation(std::string_view character) {
  return firstHas(character, [](char32_t c) { return isPunctuation(c); });
}

bool CharacterProperties::isSymbol(std::string_view character) {
  return firstHas(character, [](char32_t c) { return isSymbol(c); });
}

}  // namespace platform
