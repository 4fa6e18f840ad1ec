// TempoDetector: finds the tempo whose beat period best explains the periodicity of an onset
// envelope: an autocorrelation read through a comb of whole bars, weighted towards musically
// plausible tempos, with octave and triplet readings resolved and a confidence from how much the
// winner stands out. Stateless and pure; run by the engine's background analysis.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "OrvinEditorEngine/Core/TempoEstimate.h"

namespace orvin::editor {

class TimeSignature;

namespace TempoDetector {

struct Range {
  double lower = 60;
  double upper = 200;
};

inline constexpr Range defaultRange{60, 200};
// Tempo ratios that count as related to the winner, and the faster readings tried, in order.
inline constexpr std::array<double, 7> relativeRatios{1.0 / 3, 0.5, 2.0 / 3, 1, 1.5, 2, 3};
inline constexpr std::array<double, 3> fasterRelatives{1.5, 2, 3};

// The tempo in quarter-note BPM within `range`, scored on the beat unit `signature` implies (a
// dotted quarter in compound metres), with 0 analysed lanes; nothing when the rate or range is
// unusable, the envelope has fewer than 9 values or no energy, or is too short for the range.
std::optional<TempoEstimate> estimate(std::span<const float> onsetEnvelope, double frameRate, Range range,
                                      const TimeSignature& signature);

}  // namespace TempoDetector
}  // namespace orvin::editor
