// FlatAutomaton: the Aho-Corasick automaton of a knowledge base as plain tables of 32-bit integers.
//
// AhoCorasick::flattened() produces it while a knowledge base is compiled; KBSerializer writes its
// five tables into the compiled file, where CompiledAutomaton searches them in place. Rows of
// `gotoTable` have KBBinaryFormat::kAlphabetSize columns; 0 means "no edge" (no edge leads back
// to the root). The outputs of state s are outputData[outputOffsets[s] .. outputOffsets[s + 1]).
#pragma once

#include <cstdint>
#include <vector>

namespace varda::rename {

struct FlatAutomaton {
  std::int32_t nodeCount = 1;
  std::vector<std::int32_t> gotoTable;
  std::vector<std::int32_t> failLinks;
  std::vector<std::int32_t> outputOffsets;
  std::vector<std::int32_t> outputData;
  std::vector<std::int32_t> patternLengths;

  friend bool operator==(const FlatAutomaton&, const FlatAutomaton&) = default;
};

}  // namespace varda::rename
