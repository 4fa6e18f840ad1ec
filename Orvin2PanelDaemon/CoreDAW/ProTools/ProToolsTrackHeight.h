// ProToolsTrackHeight: shows a job's tracks at one height in the Edit window.
//
// The scripting interface cannot set a track's height, so the step selects the tracks through it
// and sends the Edit window's height keys: Control+Option+Down arrow 8 times takes the selected
// tracks to the smallest height whatever they showed before, then Control+Option+Up arrow
// (upPresses) times gives the wanted height. The keys go to whatever application is in front, so
// none is sent unless the workstation is frontmost, and the up series is sent only when it still
// is. Whether the keys took effect is not read back.
//
// The import and organize runs call it through their focus gate (FocusGatedSteps) under the name
// stepName(height); a refused front closes the gate for the run's later keyboard-driven steps.
//
// Failure behaviour: never fails on its own. A refused selection is logged and the keys still go to
// whatever is selected. Cancellation: a job stopped before the step starts (or while it waits for
// the workstation gate, or during the selection request) ends it with platform::CancellationError
// and nothing is sent; once the keys have begun, the series run to their end (pauses are not cut).
//
// Threads: a plain value over the job's collaborators, made per job; one call at a time. The key
// series (from bringing the workstation to the front to the last press) is one gesture sequence and
// holds the workstation gate when the context has one. Pauses go through the automator's Sleeper.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/FocusGatedSteps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Platform/Events/EventFlags.h"

namespace orvin2 {

class ProToolsTrackHeight {
 public:
  // Presses that reach the smallest height from any height.
  static constexpr int kFloorPresses = 8;
  static constexpr int kPressPauseMs = 20;
  static constexpr int kBetweenSeriesMs = 100;
  static constexpr platform::EventFlags kStepFlags = platform::ModifierFlag::control | platform::ModifierFlag::option;

  // Up presses from the smallest height: small 2, medium 3, large 4, jumbo 5.
  static constexpr int upPresses(TrackHeight height) { return trackHeightStep(height) + 2; }
  // The name the runs give the step: "Track height 'medium'".
  static std::string stepName(TrackHeight height);

  explicit ProToolsTrackHeight(const ProToolsJobContext& context);

  // Shows `tracks` at `height`: applied (also for an empty list, which touches nothing), or focus
  // refused when the workstation is not frontmost before a series of keys.
  FocusGatedSteps::Result applyTrackHeight(TrackHeight height, const std::vector<std::string>& tracks,
                                           std::stop_token stop = {}) const;

  // `times` presses of `key` with Control and Option, each followed by 20 ms; 0 sends nothing.
  void step(platform::KeyCode key, int times) const;

 private:
  ProToolsJobContext context_;
};

}  // namespace orvin2
