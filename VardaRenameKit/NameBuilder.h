// NameBuilder: the cleaned name and the new track name the pipeline builds from a name's hits.
//
// The cleaned name keeps the recognised keyword texts of the name as written, each with the number
// that follows it, upper-cased; it is built from every boundary-passing match, before duplicates
// and rules are applied. The new name puts each surviving hit's canonical keyword (with its number,
// and with a lone positional letter such as L or R that follows it) in name order, upper-cased. A
// name whose only category is OTHERS keeps its whole normalised text instead.
//
// Pure; any thread.
#pragma once

#include "VardaRenameKit/Hit.h"
#include "VardaRenameKit/KnowledgeBase.h"
#include "VardaRenameKit/PatternMatch.h"

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varda::rename {

class NameBuilder {
 public:
  NameBuilder() = delete;

  struct Renaming {
    std::string name;
    bool othersOnly = false;
  };

  // From the matches sorted by pattern index, start and end (as hit collection sorts them).
  static std::string makeCleanedName(const KnowledgeBase& kb, const std::vector<PatternMatch>& sortedMatches,
                                     std::span<const std::uint8_t> normalized);

  // From the hit lists after the rules; appends one category per categorised hit to `collected`.
  static Renaming makeRenaming(const std::vector<HitRef>& instruments, const std::vector<HitRef>& generalInfo,
                               std::string_view cleaned, std::span<const std::uint8_t> normalized,
                               std::vector<std::string>& collected);

  // The digits at `position` (after one optional space), or none.
  static std::optional<std::string> trailingNumber(std::int64_t position, std::span<const std::uint8_t> bytes);

  // The upper-cased lone letter that follows `hit` after one space, when the hit names an
  // instrument, has no number, and the letter begins no rendered hit; otherwise none.
  static std::optional<std::string> positionalSuffix(const Hit& hit, std::span<const std::uint8_t> bytes,
                                                     const std::set<std::int64_t>& renderedStarts);

  // The normalised text split at spaces, empty pieces dropped, joined with one space, upper-cased.
  static std::string wholeNameUppercased(std::span<const std::uint8_t> normalized);
};

}  // namespace varda::rename
