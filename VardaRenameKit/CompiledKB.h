// CompiledKB: the validating reader of a compiled knowledge-base file, and what it reads.
//
// Every compiled image passes through here before use, whether it was just compiled or read from
// the cache, so the classifier only ever sees tables that were checked. The file's bytes come from
// the cache folder, which is outside input: any damage (truncation, a foreign file, bit rot, a file
// made to attack the reader) must end in "no result", after which the knowledge base is compiled
// again from its JSON. Every offset, count and length is checked in 64-bit arithmetic before it is
// used, and nothing is read outside the file.
//
// Beyond the field checks, the reader checks what the search relies on: the states reachable from
// the root form a trie (one edge into each), each such state's failure link leads to a strictly
// shallower reachable state (so failure chains end at the root), and every pattern a reachable
// state reports is no longer than the state's depth (so no match starts before the name).
//
// Pure; runs on the caller's thread and may run on several threads at once.
#pragma once

#include "VardaRenameKit/ByteBlob.h"
#include "VardaRenameKit/CompiledAutomaton.h"
#include "VardaRenameKit/FormOwner.h"
#include "VardaRenameKit/KBEntry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace varda::rename {

struct CompiledKB {
  std::int32_t version = 0;
  std::vector<KBEntry> entries;
  std::vector<std::vector<FormOwner>> patternOwners;
  std::vector<std::int32_t> formCategoryCount;
  CompiledAutomaton automaton;

  // The knowledge base in `blob`, or none when any check fails. With `expectedSHA256`, the header
  // must carry exactly that digest (a digest that is not 32 bytes long matches no file). The result
  // keeps `blob` alive as its automaton's tables. Never throws except std::bad_alloc.
  static std::optional<CompiledKB> validating(std::shared_ptr<const ByteBlob> blob,
                                              std::optional<std::span<const std::uint8_t>> expectedSHA256);
};

}  // namespace varda::rename
