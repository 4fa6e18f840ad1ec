// Tempo: the editor's tempo and metre, and the musical position of a time in bars, beats and
// ticks. `bpm` always counts quarter notes per minute; a beat is one note of the signature's note
// value; musical time counts 480 ticks per quarter note.
//
// The engine keeps one (120 BPM in 4/4 at start), tempo detection makes new ones, the readouts and
// the import screen read positions from it. A plain value; pure functions.
#pragma once

#include <cstdint>
#include <string>

#include "OrvinEditorEngine/Models/TimeSignature.h"

namespace orvin::editor {

class Tempo {
 public:
  static constexpr std::int64_t ticksPerQuarter = 480;

  // A musical position: bar and beat from 1, tick from 0 (below ticksPerBeat).
  struct Position {
    std::int64_t bar = 1;
    std::int64_t beat = 1;
    std::int64_t tick = 0;

    friend bool operator==(const Position&, const Position&) = default;
  };

  // A bpm below 1 (or NaN) becomes 1.
  Tempo(double bpm, TimeSignature signature);
  // The signature is beatsPerBar/4, beats raised to 1.
  Tempo(double bpm, std::int64_t beatsPerBar);

  double bpm() const { return bpm_; }
  const TimeSignature& signature() const { return signature_; }

  std::int64_t ticksPerBeat() const { return 1920 / signature_.noteValue(); }
  double secondsPerQuarter() const { return 60.0 / bpm_; }
  double secondsPerBeat() const { return (4.0 / static_cast<double>(signature_.noteValue())) * (60.0 / bpm_); }
  std::int64_t beatsPerBar() const { return signature_.beats(); }
  double secondsPerBar() const { return static_cast<double>(signature_.beats()) * secondsPerBeat(); }
  double secondsPerPulse() const { return (60.0 / bpm_) * signature_.quartersPerPulse(); }

  // Beats since time 0; negative times count as 0.
  double beats(double seconds) const;
  // The time of a beat count (not clamped).
  double seconds(double beats) const { return beats * secondsPerBeat(); }
  // The position of a time, ticks rounded halves away from zero; negative times count as 0.
  Position position(double seconds) const;
  // The position as "bar|beat|tick", the tick in three digits ("1|1|000").
  std::string string(double seconds) const;

  friend bool operator==(const Tempo&, const Tempo&) = default;

 private:
  double bpm_;
  TimeSignature signature_;
};

}  // namespace orvin::editor
