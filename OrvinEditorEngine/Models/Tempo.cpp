/*
 * Converts seconds to beats and to bar, beat and tick positions, doing the split in whole ticks;
 * string() only formats what position() returns.
 */
#include "OrvinEditorEngine/Models/Tempo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvin::editor {

namespace {

double atLeastOneBpm(double bpm) { return bpm >= 1.0 ? bpm : 1.0; }

}  // namespace

Tempo::Tempo(double bpm, TimeSignature signature) : bpm_(atLeastOneBpm(bpm)), signature_(signature) {}

Tempo::Tempo(double bpm, std::int64_t beatsPerBar) : Tempo(bpm, TimeSignature(beatsPerBar, 4)) {}

double Tempo::beats(double seconds) const { return std::max(seconds, 0.0) / secondsPerBeat(); }

Tempo::Position Tempo::position(double seconds) const {
  const std::int64_t perBeat = ticksPerBeat();
  // Rounding before the split lets a tick carry into the next beat: at 120 BPM in 4/4, 0.4999 s is
  // 479.9 ticks, rounds to 480 and reads "1|2|000".
  const auto totalTicks =
      static_cast<std::int64_t>(std::round(std::max(seconds, 0.0) / secondsPerBeat() * static_cast<double>(perBeat)));
  const std::int64_t beatIndex = totalTicks / perBeat;
  return {beatIndex / signature_.beats() + 1, beatIndex % signature_.beats() + 1, totalTicks % perBeat};
}

std::string Tempo::string(double seconds) const {
  const Position at = position(seconds);
  char text[64];
  std::snprintf(text, sizeof text, "%lld|%lld|%03lld", static_cast<long long>(at.bar), static_cast<long long>(at.beat),
                static_cast<long long>(at.tick));
  return text;
}

}  // namespace orvin::editor
