// KBSerializer: writes the compiled knowledge-base file (layout in KBBinaryFormat).
//
// Called by KnowledgeBase::compile with everything the compile step produced. Its output always
// passes CompiledKB::validating when that is given the same 32-byte digest. The same inputs always
// give the same bytes: strings are interned in entry order (category, keep, instrument), sections
// follow one another in table order, each on a multiple of 4.
//
// Pure. A knowledge base whose file would exceed 4 GiB, or whose table values or packed owners
// would exceed a signed 32-bit integer, is not supported: std::length_error.
#pragma once

#include "VardaRenameKit/FlatAutomaton.h"
#include "VardaRenameKit/FormOwner.h"
#include "VardaRenameKit/KBEntry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace varda::rename {

class KBSerializer {
 public:
  KBSerializer() = delete;

  // `jsonSHA256` fills the 32-byte digest field: its first 32 bytes, or all of it padded with zeros.
  // `kbVersion` is stored as its low 32 bits.
  static std::vector<std::uint8_t> serialize(std::int64_t kbVersion, std::span<const std::uint8_t> jsonSHA256,
                                             const std::vector<KBEntry>& entries,
                                             const std::vector<std::vector<FormOwner>>& patternOwners,
                                             const std::vector<std::int32_t>& formCategoryCount,
                                             const FlatAutomaton& automaton);
};

}  // namespace varda::rename
