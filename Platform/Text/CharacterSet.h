// CharacterSet: an immutable set of code points, for trimming, splitting and stripping texts.
//
// Names typed by users or read from other programs carry stray blanks and line breaks, and the
// system trims them with precisely named sets: the horizontal white space (`whitespaces`: spaces
// of every kind and the tab, never a line break), the line breaks (`newlines`), or both. A few
// operations also skip punctuation, symbols or a fixed list of ornament characters; those sets are
// built from the predefined ones and `of`.
//
// Membership is decided per code point, so trimming works code point by code point as well: a
// combining mark left at an end is kept unless it belongs to the set itself.
//
// A CharacterSet is a cheap-to-copy handle on shared immutable data; any number of threads may use
// the same set at once. Texts are read as described in Utf8.h and results are well-formed UTF-8.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class CharacterSet {
 public:
  // Space separators (general category Zs, the no-break spaces among them) and the tab U+0009.
  static const CharacterSet& whitespaces();
  // U+000A to U+000D, NEXT LINE U+0085, LINE SEPARATOR U+2028 and PARAGRAPH SEPARATOR U+2029.
  static const CharacterSet& newlines();
  // Separators of every kind (general category Z), U+0009 to U+000D and U+0085.
  static const CharacterSet& whitespacesAndNewlines();
  // Punctuation (general category P).
  static const CharacterSet& punctuation();
  // Symbols (general category S: maths, currency, modifiers, other symbols such as emoji).
  static const CharacterSet& symbols();

  // The code points of `characters` (ill-formed bytes count as U+FFFD).
  static CharacterSet of(std::string_view characters);

  // The empty set.
  CharacterSet();

  // A set holding the members of both.
  CharacterSet united(const CharacterSet& other) const;

  bool contains(char32_t codePoint) const;

  // `text` without the members of this set at both ends, at the start only or at the end only.
  std::string trim(std::string_view text) const;
  std::string trimStart(std::string_view text) const;
  std::string trimEnd(std::string_view text) const;

  // The pieces of `text` between members of this set, empty pieces kept: "a\n\nb" split at
  // newlines gives "a", "", "b"; a text without members gives itself; an empty text gives {""}.
  // CR LF is two separators, so it leaves an empty piece between them.
  std::vector<std::string> split(std::string_view text) const;

  // `text` with every member of this set removed.
  std::string removing(std::string_view text) const;

 private:
  struct Impl;
  explicit CharacterSet(std::shared_ptr<const Impl> impl);
  // A frozen set from an ICU set pattern such as u"[\\p{Zs}]".
  static CharacterSet fromPattern(const char16_t* pattern);

  std::shared_ptr<const Impl> impl_;
};

}  // namespace platform
