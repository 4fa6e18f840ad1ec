/*
 * Turns one request into a button's down and up, handed to the poster in that order with the same
 * point and modifiers. Nothing is kept between calls; left and right clicks differ only in the
 * event kinds.
 */
#include "Orvin2PanelDaemon/CoreAutomation/MouseEvents.h"

#include "Platform/Events/MouseEvent.h"

namespace orvin2 {

MouseEvents::MouseEvents(platform::InputPoster& poster) : poster_(poster) {}

void MouseEvents::click(platform::ax::Point point, platform::EventFlags modifiers) {
  poster_.post(platform::MouseEvent{platform::MouseEventKind::leftDown, point, modifiers});
  poster_.post(platform::MouseEvent{platform::MouseEventKind::leftUp, point, modifiers});
}

void MouseEvents::rightClick(platform::ax::Point point, platform::EventFlags modifiers) {
  poster_.post(platform::MouseEvent{platform::MouseEventKind::rightDown, point, modifiers});
  poster_.post(platform::MouseEvent{platform::MouseEventKind::rightUp, point, modifiers});
}

}  // namespace orvin2
