// HitCollector: the pipeline's first stage, from a normalised name to three lists of hits.
//
// Searches the lower-cased name with the knowledge base's automaton, turns each occurrence into one
// candidate per owning entry, drops candidates that fail the word-boundary test or duplicate (or
// sit inside) a hit already filed, and files the rest as instrument, categorizable or general-info
// hits. Candidates are handled entry by entry in knowledge-base order, instrument entries first and
// general-info entries last, so a later entry with the same text replaces an earlier one.
//
// Pure apart from the hits it makes; reads the knowledge base only, so any number of threads may
// collect at once over one knowledge base.
#pragma once

#include "VardaRenameKit/Hit.h"
#include "VardaRenameKit/KnowledgeBase.h"
#include "VardaRenameKit/PatternMatch.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace varda::rename {

class HitCollector {
 public:
  HitCollector() = delete;

  struct Result {
    // The automaton's matches sorted by pattern index, start, end (the cleaned name uses them).
    std::vector<PatternMatch> sortedMatches;
    std::vector<HitRef> instruments;
    std::vector<HitRef> categorizable;
    std::vector<HitRef> generalInfo;
  };

  static Result collect(const KnowledgeBase& kb, const std::vector<std::uint8_t>& normalized);

  // The digits after the first occurrence, in the whitespace-collapsed name `fileCleared`, of the
  // text at [foundStart, foundEnd) of `normalized` (one space may sit between); none without digits.
  // The first occurrence of the text counts, which need not be this hit's own.
  static std::optional<std::string> checkNumberPresence(std::span<const std::uint8_t> fileCleared,
                                                        std::span<const std::uint8_t> normalized,
                                                        std::int64_t foundStart, std::int64_t foundEnd);

  // Leading and trailing spaces dropped, inner runs of spaces made one.
  static std::vector<std::uint8_t> collapseWhitespace(std::span<const std::uint8_t> bytes);

  // The lowest offset of `needle` in `haystack`; an empty needle is never found.
  static std::optional<std::size_t> indexOfSubsequence(std::span<const std::uint8_t> needle,
                                                       std::span<const std::uint8_t> haystack);

  // Compares a new occurrence [start, end) of `lower` with the hits of `list`: a hit with the same
  // text, or one the overlapping new occurrence contains, is removed (at most one per call); when an
  // overlapping hit contains the new occurrence, `skip` is set. Texts compare as bytes of `lower`.
  static void processDedup(std::int64_t start, std::int64_t end, std::span<const std::uint8_t> lower,
                           std::vector<HitRef>& list, bool& skip);
};

}  // namespace varda::rename
