// PatternMatch: one occurrence of a knowledge-base keyword form found by the automaton search.
//
// Produced by CompiledAutomaton::search and consumed by the pipeline's hit collection and by the
// cleaned-name builder. Offsets are bytes of the searched (normalised, lower-cased) name, end
// exclusive; start is never negative for a knowledge base that passed validation.
#pragma once

#include <cstdint>

namespace varda::rename {

struct PatternMatch {
  std::int32_t patternIndex = 0;
  std::int32_t start = 0;
  std::int32_t end = 0;

  friend bool operator==(const PatternMatch&, const PatternMatch&) = default;
};

}  // namespace varda::rename
