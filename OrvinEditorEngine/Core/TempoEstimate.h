// TempoEstimate: a detected tempo in quarter-note BPM, how clearly it stands out (0 ... 1) and how
// many lanes were analysed. Tempo detection makes it; the engine publishes it and the control bar
// shows its confidence level. A plain value.
#pragma once

#include <cstdint>
#include <string>

namespace orvin::editor {

class TempoEstimate {
 public:
  enum class Confidence { low, medium, high };

  static constexpr double mediumConfidenceThreshold = 0.35;
  static constexpr double highConfidenceThreshold = 0.6;

  // The confidence is limited to 0 ... 1, the lane count to at least 0.
  TempoEstimate(double bpm, double confidence, std::int64_t analysedLanes);

  double bpm() const { return bpm_; }
  double confidence() const { return confidence_; }
  std::int64_t analysedLanes() const { return analysedLanes_; }
  Confidence confidenceLevel() const;
  TempoEstimate withAnalysedLanes(std::int64_t lanes) const { return {bpm_, confidence_, lanes}; }

  friend bool operator==(const TempoEstimate&, const TempoEstimate&) = default;

 private:
  double bpm_;
  double confidence_;
  std::int64_t analysedLanes_;
};

// "low", "medium" or "high".
std::string label(TempoEstimate::Confidence level);

}  // namespace orvin::editor
