// CaseMapping: upper-, lower- and title-casing of names with the full Unicode case mapping.
//
// Track names, file names and labels are re-cased by the user's naming style and compared in
// lower case. The mapping is the full, locale-independent one (root locale), the same on every
// machine whatever its language settings: a letter may become several ("ß" upper-cases to "SS",
// "ﬁ" to "FI"), and "İ" lower-cases to "i" followed by a combining dot above, not to a Turkish
// dotless form. Whole-text mappings apply Unicode's context rules (a final Greek sigma lowers to
// "ς"); the per-character operations map each character on its own.
//
// Ill-formed UTF-8 is read as described in Utf8.h; results are well-formed. All functions are pure
// and may be called from any thread; they throw only when ICU itself fails.
#pragma once

#include "Platform/Text/CharacterSet.h"

#include <string>
#include <string_view>

namespace platform {

class CaseMapping final {
 public:
  CaseMapping() = delete;

  static std::string uppercased(std::string_view text);
  static std::string lowercased(std::string_view text);

  // Full default case folding: the form in which case-insensitive comparisons are made ("ß" and
  // "SS" both fold to "ss"). See CaseInsensitive for comparisons themselves.
  static std::string folded(std::string_view text);

  // The first user-perceived character upper-cased and the rest exactly as given; an empty text
  // stays empty ("mIX" gives "MIX").
  static std::string capitalizedFirst(std::string_view text);

  // Walks the characters with a "word start" flag that is set at the beginning. A character whose
  // code points all belong to `separators` is copied unchanged and sets the flag; any other
  // character is upper-cased when the flag is set and lower-cased otherwise, then clears the flag.
  // With the default separators this capitalises each word delimited by white space and line
  // breaks ("hi-hat TOM" gives "Hi-hat Tom"); a naming rule may pass its own separators.
  static std::string capitalizedWords(std::string_view text,
                                      const CharacterSet& separators = CharacterSet::whitespacesAndNewlines());
};

}  // namespace platform
