// Confidence: how sure the classifier is of a name's category.
//
// Called by the facade once per name with the pipeline's final hits. Each instrument hit gets a raw
// score from its option, its length, how many categories share its form and whether the form is
// canonical; the overall confidence combines the top category's share of all scores, its best hit
// and how much of the name the hits cover. The only thing it changes is each instrument hit's
// `score` (its raw score capped at 1).
//
// Pure otherwise; any thread, on hits of its own.
#pragma once

#include "VardaRenameKit/Hit.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace varda::rename {

class Confidence {
 public:
  Confidence() = delete;

  struct Score {
    double confidence = 0;                         // 0 to 1
    std::map<std::string, double> categoryScores;  // each category's share of the summed raw scores
  };

  // Without instrument hits: confidence 0 and no category scores.
  static Score score(const std::vector<HitRef>& instruments, const std::vector<HitRef>& generalInfo,
                     std::span<const std::uint8_t> normalized);

  static double rawScore(const Hit& hit);

  // The share of the name's non-space bytes that some hit covers.
  static double coverage(const std::vector<HitRef>& instruments, const std::vector<HitRef>& generalInfo,
                         std::span<const std::uint8_t> normalized);
};

}  // namespace varda::rename
