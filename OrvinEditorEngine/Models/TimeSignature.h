// TimeSignature: a metre: beats per bar and the note that gets one beat (4 a quarter, 8 an eighth).
// Compound metres (6/8, 9/8, 12/8) are felt in dotted-quarter pulses of three eighths.
//
// The engine's tempo, the signature menu, tempo detection and the ruler use it. A plain value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvin::editor {

class TimeSignature {
 public:
  // Beats below 1 become 1; a note value other than 1, 2, 4, 8 or 16 becomes 4.
  TimeSignature(std::int64_t beats, std::int64_t noteValue);

  static TimeSignature common() { return {4, 4}; }
  // The signature menu's choices, in menu order.
  static const std::vector<TimeSignature>& presets();

  std::int64_t beats() const { return beats_; }
  std::int64_t noteValue() const { return noteValue_; }

  // Eighth-note metres of more than three beats in multiples of three (3/8 is simple).
  bool isCompound() const { return noteValue_ == 8 && beats_ > 3 && beats_ % 3 == 0; }
  double quartersPerBeat() const { return 4.0 / static_cast<double>(noteValue_); }
  double quartersPerBar() const { return static_cast<double>(beats_) * 4.0 / static_cast<double>(noteValue_); }
  double quartersPerPulse() const { return isCompound() ? 1.5 : quartersPerBeat(); }
  std::int64_t pulsesPerBar() const { return isCompound() ? beats_ / 3 : beats_; }
  std::int64_t subdivisionsPerPulse() const { return isCompound() ? 3 : 2; }
  // "6/8".
  std::string label() const;

  friend bool operator==(const TimeSignature&, const TimeSignature&) = default;

 private:
  std::int64_t beats_;
  std::int64_t noteValue_;
};

}  // namespace orvin::editor

template <>
struct std::hash<orvin::editor::TimeSignature> {
  std::size_t operator()(const orvin::editor::TimeSignature& signature) const noexcept {
    return std::hash<std::int64_t>{}(signature.beats()) * 31 + std::hash<std::int64_t>{}(signature.noteValue());
  }
};
