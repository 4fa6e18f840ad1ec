// Utf8: the kit's one policy for bytes that are not well-formed UTF-8, and code point access.
//
// Texts reach the system from files, sockets and other programs, so a std::string may hold
// ill-formed UTF-8. Every operation of Platform/Text reads such a text as if each maximal
// ill-formed subsequence were U+FFFD REPLACEMENT CHARACTER (the Unicode "best practice" that ICU
// follows), and every text it returns is well-formed UTF-8. Byte offsets that the kit reports
// (grapheme boundaries, regular-expression ranges) refer to the text as given when it is
// well-formed, and to its repaired form (`repaired`) otherwise.
//
// Used by the rest of the kit and by callers that walk or build texts code point by code point.
// All functions are pure and may be called from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Utf8 final {
 public:
  Utf8() = delete;

  // The character that stands in for ill-formed bytes.
  static constexpr char32_t kReplacementCharacter = U'\uFFFD';

  // Whether every byte of `text` is below 0x80.
  static bool isAscii(std::string_view text);

  // Whether `text` is well-formed UTF-8 (no surrogates, no overlong forms, nothing above U+10FFFF).
  static bool isValid(std::string_view text);

  // `text` with each maximal ill-formed subsequence replaced by U+FFFD; well-formed text comes
  // back unchanged.
  static std::string repaired(std::string_view text);

  // The code points of `text`, ill-formed subsequences read as U+FFFD.
  static std::vector<char32_t> codePoints(std::string_view text);

  // Appends the UTF-8 form of `codePoint` to `out`; a surrogate or a value above U+10FFFF is
  // appended as U+FFFD.
  static void append(std::string& out, char32_t codePoint);
};

}  // namespace platform
