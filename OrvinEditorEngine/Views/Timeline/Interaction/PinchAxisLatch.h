// PinchAxisLatch: which axis a pinch over the timeline body zooms. The axis is decided when a pinch
// begins (or for every event that belongs to no gesture) from the Control key held then, and kept
// for the rest of the gesture, so pressing or releasing Control midway never switches axes.
// GUI thread only.
#pragma once

#include "Platform/Events/EventFlags.h"

namespace orvin::editor {

class PinchAxisLatch {
 public:
  enum class Phase { none, began, changed, ended };

  // True when this event zooms the row height, false when it zooms time.
  bool isVertical(Phase phase, platform::EventFlags modifiers) {
    if (phase == Phase::began || phase == Phase::none) vertical_ = (modifiers & platform::ModifierFlag::control) != 0;
    return vertical_;
  }

 private:
  bool vertical_ = false;
};

}  // namespace orvin::editor
