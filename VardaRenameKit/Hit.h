// Hit: one knowledge-base keyword found in a name, as the pipeline's stages see and change it.
//
// Hits are shared by reference (HitRef): the rules ask whether two list elements are the same hit
// by identity, and later stages change a hit in place (its category, its score), which every list
// holding it sees. A hit lives for one pipeline run and, after that, only inside its Output.
// Not thread-safe; each run makes its own hits.
#pragma once

#include "VardaRenameKit/KBEntry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace varda::rename {

struct Hit {
  static constexpr std::int32_t kMergedEntryId = -1;

  std::int32_t entryId = 0;  // kMergedEntryId for a hit merged from several
  std::optional<std::string> category;
  std::optional<std::string> instrument;  // none for general-info entries
  std::string keyword;                    // the entry's "keep", not the matched alternative
  std::int32_t start = 0;                 // byte offsets into the normalised name, end exclusive
  std::int32_t end = 0;
  std::optional<std::string> possibleNumber;  // digits that follow the keyword in the name
  std::optional<EntryOption> option;          // none for general-info entries
  bool isCanonical = false;
  std::int32_t formCategoryCount = 1;
  double score = 0;  // set by Confidence::score
};

using HitRef = std::shared_ptr<Hit>;

}  // namespace varda::rename
