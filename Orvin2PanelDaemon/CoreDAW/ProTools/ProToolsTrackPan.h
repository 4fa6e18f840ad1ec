// ProToolsTrackPan: moves a track's mono pan slider in the Edit window to a value.
//
// The scripting interface has no pan command, so the import and organize runs pan a track hard left
// (−100) or hard right (+100) by stepping its mono pan slider (ProToolsAX::monoPanSlider) with
// accessibility actions, one at a time, reading the value back after each. The pan step counts a
// track as panned only when drive() answers exactly its target.
//
// Synchronous and without pauses: at most 60 actions and 61 reads per call, on the caller's thread.
// Never throws and logs nothing; the pan step logs what was reached.
#pragma once

#include <optional>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"

namespace orvin2 {

class ProToolsTrackPan {
 public:
  ProToolsTrackPan() = delete;

  static constexpr int kMaxActions = 60;

  // Steps `slider` toward `target` (in the slider's own units) and answers where it ended, its
  // value rounded to a whole number (halves away from zero). It stops once the target is reached,
  // after 60 actions, or as soon as an action is refused, the value cannot be read or the slider
  // did not move. Nothing, and no action, when the value cannot be read at the start.
  static std::optional<int> drive(const AXUIElement& slider, int target);
};

}  // namespace orvin2
