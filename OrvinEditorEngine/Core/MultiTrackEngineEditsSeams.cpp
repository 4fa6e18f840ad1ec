// Stand-in definitions of the three settings and tempo-detection members that the engine's own
// steps call (a flush schedules tempo detection, clearing resets it, range selection snaps to the
// grid), so that the engine links and its own steps run before tempo detection and the settings
// are built. Those members' own files replace this one: delete it when they land.
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"

namespace orvin::editor {

void MultiTrackEngine::scheduleAutomaticTempoDetection() {}

void MultiTrackEngine::resetTempoDetection() {
  publish(tempoSource_, TempoSource::none, EngineProperty::tempoSource);
  publish(tempoEstimate_, std::optional<TempoEstimate>{}, EngineProperty::tempoEstimate);
  publish(isDetectingTempo_, false, EngineProperty::isDetectingTempo);
}

}  // namespace orvin::editor
