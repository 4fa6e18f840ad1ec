// Graphemes: user-perceived characters (extended grapheme clusters) of a UTF-8 text.
//
// Wherever the system counts, limits or walks "characters" of a name it means what a reader sees
// as one character: "e" plus a combining accent, a flag, a family emoji joined with ZWJ and a
// CR LF pair are each one. Name length limits, "the first character" of a name, per-character
// case changes and byte-bounded truncation that must never split a character all go through
// this type.
//
// Ill-formed UTF-8 is read as described in Utf8.h; byte offsets refer to the text as given when it
// is well-formed and to its repaired form otherwise. All functions are pure and may be called from
// any thread; they throw only when ICU itself fails.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Graphemes final {
 public:
  Graphemes() = delete;

  // Number of user-perceived characters.
  static std::size_t count(std::string_view text);

  // The characters of `text` in order, each as its own UTF-8 text.
  static std::vector<std::string> split(std::string_view text);

  // Byte offsets of the boundaries between characters, 0 and the text's length included, in
  // ascending order; an empty text gives {0}.
  static std::vector<std::size_t> boundaries(std::string_view text);

  // The first `count` characters (the whole text when it has fewer).
  static std::string prefix(std::string_view text, std::size_t count);

  // The longest run of whole characters from the start whose UTF-8 length is at most `maxBytes`.
  // The walk stops at the first character that would pass the bound, so nothing after it is
  // kept even when a later character would fit.
  static std::string truncatedToBytes(std::string_view text, std::size_t maxBytes);
};

}  // namespace platform
