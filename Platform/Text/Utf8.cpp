/*
 * Classifies, repairs and takes apart UTF-8 text, with ICU doing the decoding. The text walks
 * share one signal: forEachCodePoint hands the callback a negative value for an ill-formed
 * stretch, which is turned into U+FFFD or into a verdict of invalid.
 */
#include "Platform/Text/Utf8.h"

#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>

#include "Platform/Text/IcuText.h"

namespace platform {
namespace {

using icutext::forEachCodePoint;

}  // namespace

bool Utf8::isAscii(std::string_view text) {
  for (const char c : text) {
    // Plain char may be signed: byte 0xC3 would then compare as -61 and pass for ASCII without the
    // cast.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool Utf8::isValid(std::string_view text) {
  if (isAscii(text)) return true;
  bool valid = true;
  forEachCodePoint(text, [&](UChar32 c, std::size_t, std::size_t) {
    if (c < 0) valid = false;
  });
  return valid;
}

std::string Utf8::repaired(std::string_view text) {
  if (isValid(text)) return std::string(text);
  std::string out;
  // U+FFFD takes three bytes, so a lone bad byte grows the text by two; the spare 8 covers four of
  // them before the string must reallocate.
  out.reserve(text.size() + 8);
  forEachCodePoint(text, [&](UChar32 c, std::size_t begin, std::size_t end) {
    if (c < 0) {
      append(out, kReplacementCharacter);
    } else {
      out.append(text.substr(begin, end - begin));
    }
  });
  return out;
}

std::vector<char32_t> Utf8::codePoints(std::string_view text) {
  std::vector<char32_t> out;
  // A code point takes at least one byte, so the byte count is an upper bound.
  out.reserve(text.size());
  forEachCodePoint(text, [&](UChar32 c, std::size_t, std::size_t) {
    out.push_back(c < 0 ? kReplacementCharacter : static_cast<char32_t>(c));
  });
  return out;
}

void Utf8::append(std::string& out, char32_t codePoint) {
  // This must precede the cast to the signed UChar32, where a huge value could turn negative.
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = kReplacementCharacter;
  std::uint8_t buffer[U8_MAX_LENGTH];
  std::int32_t length = 0;
  UBool failed = false;
  // U8_APPEND advances length itself: U+00E9 is written as C3 A9 and leaves length at 2.
  U8_APPEND(buffer, length, U8_MAX_LENGTH, static_cast<UChar32>(codePoint), failed);
  (void)failed;  // cannot fail: the buffer holds any code point and the value was checked above
  out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

}  // namespace platform
