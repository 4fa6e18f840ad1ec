// ProToolsTrackPan: pans tracks hard left or hard right by their mono pan sliders in the Edit
// window: the import and organize runs' pan step (apply) and the drive of one slider (drive).
//
// The scripting interface has no pan command, so a track is panned hard left (−100) or hard right
// (+100) by stepping its mono pan slider (ProToolsAX::monoPanSlider) with accessibility actions, one
// at a time, reading the value back after each. A track counts as panned only when drive() answers
// exactly its target.
//
// drive: synchronous and without pauses: at most 60 actions and 61 reads per call, on the caller's
// thread. Never throws and logs nothing.
//
// apply: the step. It switches the Edit window's I/O view on (the strips show their sliders only
// then), then for each request in order finds the track's strip (the best of trackGroupsByPriority)
// and its mono pan slider and drives it; a track without one, or whose slider ends elsewhere or
// cannot be read, is named in the result and logged, and the next track still goes. It sends no
// keys, so it does not depend on the workstation being in front. The whole pass (view switch and
// sliders) is one gesture sequence and holds the workstation gate when the context has one.
// Cancellation: a job stopped before a track is reached ends the step with
// platform::CancellationError (tracks already panned stay panned); waiting for the gate ends the
// same way.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"

namespace orvin2 {

class ProToolsTrackPan {
 public:
  ProToolsTrackPan() = delete;

  static constexpr int kMaxActions = 60;

  // One track of the run's pan list and its direction.
  struct Target {
    std::string track;
    TrackPan pan;
    friend bool operator==(const Target&, const Target&) = default;
  };

  // The slider value of a direction: −100 for hardLeft, +100 for hardRight.
  static constexpr int targetValue(TrackPan pan) { return pan == TrackPan::hardLeft ? -100 : 100; }

  // Pans each requested track (see the top of this file); the tracks not panned, in request order.
  // An empty request touches nothing.
  static std::vector<std::string> apply(const std::vector<Target>& request, const ProToolsJobContext& context,
                                        std::stop_token stop = {});

  // Steps `slider` toward `target` (in the slider's own units) and answers where it ended, its
  // value rounded to a whole number (halves away from zero). It stops once the target is reached,
  // after 60 actions, or as soon as an action is refused, the value cannot be read or the slider
  // did not move. Nothing, and no action, when the value cannot be read at the start.
  static std::optional<int> drive(const AXUIElement& slider, int target);
};

}  // namespace orvin2
