// InstrumentMatch: one instrument hit of a classified name, as the caller sees it.
//
// Part of a RenameResult at levels clean and rename, ordered by confidence. `range` holds exactly
// two byte offsets into the normalised name (start, end exclusive); a merged hit of several
// keywords has [0, 0] and its keyword as `matchedText`. Coded with the keys "category",
// "instrument" (left out when absent), "keyword", "matchedText", "range" and "confidence".
#pragma once

#include "Platform/Coding/Coding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varda::rename {

struct InstrumentMatch {
  std::string category;  // "UNKNOWN" when the hit has none
  std::optional<std::string> instrument;
  std::string keyword;
  std::string matchedText;
  std::vector<std::int64_t> range;
  double confidence = 0;

  friend bool operator==(const InstrumentMatch&, const InstrumentMatch&) = default;

  static InstrumentMatch decode(const platform::Decoder& decoder);
  platform::Value encode() const;
};

}  // namespace varda::rename
