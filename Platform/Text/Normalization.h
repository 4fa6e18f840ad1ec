// Normalization: Unicode normal forms and comparison under canonical equivalence.
//
// The system treats two texts that differ only in composition ("é" as one code point or as "e"
// plus a combining acute accent) as the same text wherever it compares names, uses them as map
// keys or sorts them by code point. Texts arriving from the file system or from other programs
// may come in either form, so such comparisons go through this type rather than through byte
// equality. Also used for the compatibility decomposition that folds a text towards plain ASCII.
//
// Ill-formed UTF-8 is read as described in Utf8.h. All functions are pure and may be called from
// any thread; they throw only when ICU itself fails (missing data, no memory).
#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace platform {

class Normalization final {
 public:
  Normalization() = delete;

  // Canonical composition (NFC), decomposition (NFD) and compatibility decomposition (NFKD).
  static std::string toNFC(std::string_view text);
  static std::string toNFD(std::string_view text);
  static std::string toNFKD(std::string_view text);

  // Whether `a` and `b` are canonically equivalent.
  static bool canonicallyEqual(std::string_view a, std::string_view b);

  // A key for maps, sets and hashing under canonical equivalence: two texts have equal keys
  // exactly when they are canonically equivalent. The key is the NFC form, so it is also a
  // readable text.
  static std::string canonicalKey(std::string_view text) { return toNFC(text); }

  // Orders texts code point by code point after canonical composition (so in plain ASCII
  // upper-case letters sort before lower-case ones); equal exactly when canonically equivalent.
  static std::strong_ordering compareCanonically(std::string_view a, std::string_view b);
};

// Whether `a` and `b` are the same text, that is canonically equivalent: how records compare the
// names and texts they hold.
inline bool sameText(std::string_view a, std::string_view b) { return Normalization::canonicallyEqual(a, b); }

}  // namespace platform
