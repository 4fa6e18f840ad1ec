// Snap, tempo and grid settings: the snap switch and interval, the tempo and its time signature
// with where the tempo came from, the grid mode and division, and the grid line interval that
// snapping and range selection use. None of these is part of the undo history.
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"

#include <cmath>

namespace orvin::editor {

namespace {

// One whole note in ticks: a beat of a signature is this divided by its note value.
constexpr std::int64_t kTicksPerWholeNote = 4 * Tempo::ticksPerQuarter;

}  // namespace

void MultiTrackEngine::toggleSnap() { setSnapEnabled(!isSnapEnabled_); }

void MultiTrackEngine::setSnapEnabled(bool enabled) { publish(isSnapEnabled_, enabled, EngineProperty::isSnapEnabled); }

void MultiTrackEngine::setSnapInterval(double seconds) {
  // Negative and NaN become 0, which turns snapping off in effect; so does an infinite step, which
  // would snap every time to no time at all.
  publish(snapInterval_, seconds >= 0 && std::isfinite(seconds) ? seconds : 0.0, EngineProperty::snapInterval);
}

void MultiTrackEngine::setBPM(double bpm) {
  publish(tempo_, Tempo(bpm, tempo_.signature()), EngineProperty::tempo);  // at least 1 BPM
  publish(tempoSource_, TempoSource::user, EngineProperty::tempoSource);
}

void MultiTrackEngine::applyDetectedBPM(double bpm) {
  publish(tempo_, Tempo(bpm, tempo_.signature()), EngineProperty::tempo);
  publish(tempoSource_, TempoSource::detected, EngineProperty::tempoSource);
}

bool MultiTrackEngine::isTempoBelieved() const {
  switch (tempoSource_) {
    case TempoSource::user:
      return true;
    case TempoSource::detected:
      return tempoEstimate_ && tempoEstimate_->confidenceLevel() != TempoEstimate::Confidence::low;
    case TempoSource::none:
      return false;
  }
  return false;
}

void MultiTrackEngine::setTimeSignature(const TimeSignature& signature) {
  // A note value below 1 names no beat (and would divide by zero below): refused.
  if (signature.noteValue() < 1) return;
  publish(tempo_, Tempo(tempo_.bpm(), signature), EngineProperty::tempo);
  // A grid step longer than one beat of the new metre shrinks to one beat.
  const std::int64_t beatTicks = kTicksPerWholeNote / signature.noteValue();
  if (beatTicks < gridDivision_.cellTicks(Tempo::ticksPerQuarter)) {
    publish(gridDivision_, GridDivision::note(signature.noteValue()), EngineProperty::gridDivision);
  }
  // Detection scores the signature's beat, so a new metre deserves a new analysis.
  scheduleAutomaticTempoDetection();
}

void MultiTrackEngine::setBeatsPerBar(std::int64_t beats) { setTimeSignature(TimeSignature(std::max<std::int64_t>(beats, 1), 4)); }

void MultiTrackEngine::setGridMode(GridMode mode) { publish(gridMode_, mode, EngineProperty::gridMode); }

void MultiTrackEngine::setGridDivision(const GridDivision& division) {
  publish(gridDivision_, division, EngineProperty::gridDivision);
}

double MultiTrackEngine::gridLineInterval() const {
  if (gridMode_ == GridMode::seconds) return snapInterval_;
  // A note division finer than 1/1920 has no ticks, and the interval is then 0 (no snapping).
  const auto ticks = static_cast<double>(gridDivision_.cellTicks(Tempo::ticksPerQuarter));
  return ticks / static_cast<double>(Tempo::ticksPerQuarter) * 60.0 / tempo_.bpm();
}

}  // namespace orvin::editor
