// MouseEvents: a synthetic left or right click at a global screen point, for controls the
// automation can only click (palette cells, fields, menu entries placed by geometry) and for
// context menus a control opens only on a right click.
//
// A click is a button's down and up at one point, posted to the system's input stream (the
// frontmost application gets it), with no pause between. Callers bring the workstation forward
// first. Any thread may call.
#pragma once

#include "Platform/Accessibility/Geometry.h"
#include "Platform/Events/EventFlags.h"
#include "Platform/Events/InputPoster.h"

namespace orvin2 {

class MouseEvents {
 public:
  // The poster must outlive this object.
  explicit MouseEvents(platform::InputPoster& poster);

  MouseEvents(const MouseEvents&) = delete;
  MouseEvents& operator=(const MouseEvents&) = delete;

  // One left click at `point` with `modifiers` on both events.
  void click(platform::ax::Point point, platform::EventFlags modifiers = platform::ModifierFlag::none);

  // One right click at `point` with `modifiers` on both events.
  void rightClick(platform::ax::Point point, platform::EventFlags modifiers = platform::ModifierFlag::none);

 private:
  platform::InputPoster& poster_;
};

}  // namespace orvin2
