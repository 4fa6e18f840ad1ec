// CompiledAutomaton: the searchable view of the automaton inside a compiled knowledge-base file.
//
// The pipeline searches every normalised, lower-cased name with it once. The tables are not copied
// out of the file: the search reads them in place from the shared blob (memory-mapped when the
// knowledge base came from the cache), so loading a cached knowledge base builds no automaton.
//
// Only CompiledKB makes these, after validating the file: every transition and failure entry is a
// state below nodeCount, the reachable states form a trie whose failure links lead to shallower
// states, output offsets rise from 0 to the output count, every output is a pattern below
// patternCount, and every pattern a state reports is no longer than that state's depth. The search
// relies on all of it: it reads only inside the blob, always ends, and never reports a start
// below 0.
//
// Immutable and cheap to copy (the blob is shared); any number of threads may search at once.
#pragma once

#include "VardaRenameKit/ByteBlob.h"
#include "VardaRenameKit/PatternMatch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace varda::rename {

class CompiledAutomaton {
 public:
  struct Layout {
    std::int32_t nodeCount = 0;
    std::int32_t patternCount = 0;
    std::size_t gotoOffset = 0;
    std::size_t failOffset = 0;
    std::size_t outputOffsetsOffset = 0;
    std::size_t outputDataOffset = 0;
  };

  // Trusts `layout` and `patternLengths` (see the type comment); CompiledKB is the caller.
  CompiledAutomaton(std::shared_ptr<const ByteBlob> blob, Layout layout, std::vector<std::int32_t> patternLengths);

  // Every occurrence of every pattern in `text`, ordered by end offset; at one end offset, in the
  // order of the state's output list (longest pattern first). A byte outside the alphabet (any
  // byte from 0x80, upper-case letters, punctuation) resets the search, so no occurrence spans it.
  // Texts are names; only the first INT32_MAX bytes of a longer text are searched.
  std::vector<PatternMatch> search(std::span<const std::uint8_t> text) const;

  const std::shared_ptr<const ByteBlob>& blob() const { return blob_; }
  std::int32_t nodeCount() const { return layout_.nodeCount; }
  std::int32_t patternCount() const { return layout_.patternCount; }
  const Layout& layout() const { return layout_; }
  const std::vector<std::int32_t>& patternLengths() const { return patternLengths_; }

 private:
  std::int32_t entryAt(std::size_t sectionOffset, std::size_t index) const;

  std::shared_ptr<const ByteBlob> blob_;
  Layout layout_;
  std::vector<std::int32_t> patternLengths_;
};

}  // namespace varda::rename
