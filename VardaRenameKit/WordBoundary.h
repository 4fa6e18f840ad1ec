// WordBoundary: whether a keyword occurrence stands as a word of its own in a normalised name.
//
// Short forms ("bd", "gt") and forms marked whole-word would otherwise be found inside unrelated
// words. Hit collection and the cleaned-name builder apply the same test, on the normalised bytes
// with their letter case: an occurrence passes on the left when it starts the name, follows a
// non-letter, or starts with an upper-case letter right after a lower-case one ("snareBD"), and on
// the right when it ends the name, precedes a non-letter, or is followed by an upper-case letter
// after a lower-case one. Letters are ASCII letters; digits and spaces are non-letters.
//
// Pure; any thread.
#pragma once

#include <cstdint>
#include <span>

namespace varda::rename {

class WordBoundary {
 public:
  WordBoundary() = delete;

  // Whether [start, end) of `bytes` passes on both sides. Offsets outside the bytes, or an empty
  // or reversed range, do not pass.
  static bool passes(std::span<const std::uint8_t> bytes, std::int64_t start, std::int64_t end);

  // Whether an occurrence of `length` bytes must take the test when it is not otherwise strict:
  // shorter than 3 bytes, or exactly the three letters s, t, r in any case.
  static bool isShortForm(std::span<const std::uint8_t> bytes, std::int64_t start, std::int64_t end);
};

}  // namespace varda::rename
