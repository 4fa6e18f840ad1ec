// Stand-in definitions of the three settings and tempo-detection members that the engine's own
// steps call (a flush schedules tempo detection, clearing resets it, range selection snaps to the
// grid), so that the engine links and its own steps run before tempo detection and the settings
// are built. Those members' own files replace this one: delete it when they land.
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Models/Tempo.h"

namespace orvin::editor {

void MultiTrackEngine::scheduleAutomaticTempoDetection() {}

void MultiTrackEngine::resetTempoDetection() {
  publish(tempoSource_, TempoSource::none, EngineProperty::tempoSource);
  publish(tempoEstimate_, std::optional<TempoEstimate>{}, EngineProperty::tempoEstimate);
  publish(isDetectingTempo_, false, EngineProperty::isDetectingTempo);
}

double MultiTrackEngine::gridLineInterval() const {
  if (gridMode_ == GridMode::musical) {
    return static_cast<double>(gridDivision_.cellTicks(Tempo::ticksPerQuarter)) / Tempo::ticksPerQuarter * 60.0 /
           tempo_.bpm();
  }
  return snapInterval_;
}

}  // namespace orvin::editor
