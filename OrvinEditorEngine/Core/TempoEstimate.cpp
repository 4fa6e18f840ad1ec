/*
 * Limits a tempo's confidence and lane count on construction, grades the confidence against two
 * thresholds and gives each grade its lower-case name.
 */
#include "OrvinEditorEngine/Core/TempoEstimate.h"

#include <algorithm>

namespace orvin::editor {

TempoEstimate::TempoEstimate(double bpm, double confidence, std::int64_t analysedLanes)
    : bpm_(bpm),
      confidence_(confidence < 0 ? 0 : (confidence > 1 ? 1 : confidence)),
      analysedLanes_(std::max<std::int64_t>(analysedLanes, 0)) {}

TempoEstimate::Confidence TempoEstimate::confidenceLevel() const {
  // Tested from the top down with inclusive bounds: 0.6 is high, 0.59 and 0.35 are medium, 0.34 is
  // low.
  if (confidence_ >= highConfidenceThreshold) return Confidence::high;
  if (confidence_ >= mediumConfidenceThreshold) return Confidence::medium;
  return Confidence::low;
}

std::string label(TempoEstimate::Confidence level) {
  switch (level) {
    case TempoEstimate::Confidence::low:
      return "low";
    case TempoEstimate::Confidence::medium:
      return "medium";
    case TempoEstimate::Confidence::high:
      return "high";
  }
  return "low";
}

}  // namespace orvin::editor
