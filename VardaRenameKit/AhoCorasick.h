// AhoCorasick: builds the keyword automaton of a knowledge base from its normalised forms.
//
// Used only while a knowledge base is compiled (KnowledgeBase::compile): the builder makes the trie
// and its failure links, is flattened once into a FlatAutomaton for the compiled file, and is
// dropped. Patterns are byte strings; pattern i gets index i. State numbers depend only on the order
// of the patterns and of their bytes, so the same patterns always give the same file.
//
// Only bytes of the 37-symbol alphabet (a-z, 0-9, space) get edges in the flattened tables. A
// pattern holding any other byte (an upper-case letter, say) keeps its states and outputs, but the
// edge into that byte is missing, so the pattern can never be found. An empty pattern keeps its
// index and a length of 0 but is never inserted.
//
// Not thread-safe: one thread builds and flattens. Table values must fit in 32-bit signed integers;
// larger automata throw std::length_error (the compiled format cannot hold them).
#pragma once

#include "VardaRenameKit/FlatAutomaton.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace varda::rename {

class AhoCorasick {
 public:
  // One trie state while building.
  struct Node {
    std::map<std::uint8_t, std::int32_t> children;
    std::int32_t fail = 0;
    // Patterns that end here in pattern order, then (once failure links exist) the whole output
    // list of the failure state.
    std::vector<std::int32_t> outputs;
  };

  explicit AhoCorasick(const std::vector<std::string>& patterns);

  FlatAutomaton flattened() const;

  const std::vector<Node>& nodes() const { return nodes_; }
  const std::vector<std::int32_t>& patternLengths() const { return patternLengths_; }

 private:
  void insert(const std::string& pattern, std::int32_t index);
  void buildFailureLinks();

  std::vector<Node> nodes_;
  std::vector<std::int32_t> patternLengths_;
};

}  // namespace varda::rename
