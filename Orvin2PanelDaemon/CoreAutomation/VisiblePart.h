// VisiblePart: the part of an element that its window shows on screen, for the drivers that click a
// control which may lie in a scrolled list (a track strip's output pop-up in the Edit window's track
// area, a row of a table).
//
// A control scrolled out of its list keeps its element and reports a frame outside the list; a
// click at that frame lands on whatever is there instead. So the visible part is the element's
// frame cut down by the frame of every ancestor up to and including its window ("AXWindow" or
// "AXSheet"), read through AXParent; an ancestor without a readable frame cuts nothing. A click at
// the part's centre lands on the element itself whenever any of it shows, even when the workstation
// shows less than the whole control.
//
// A plain value; of() reads the element and its ancestors (frame, role and parent of each) on the
// caller's thread.
#pragma once

#include <optional>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Platform/Accessibility/Geometry.h"

namespace orvin2 {

struct VisiblePart {
  // How far up the walk goes at most, in case a tree loops or never names its window.
  static constexpr int kMaxAncestors = 24;

  platform::ax::Point origin;
  platform::ax::Size size;

  // The middle of the part, inside it (frames hold their top and left edges).
  platform::ax::Point centre() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }

  // What of `element` shows; nothing when its own frame is unreadable or no part of it shows.
  static std::optional<VisiblePart> of(const AXUIElement& element);

  friend bool operator==(const VisiblePart&, const VisiblePart&) = default;
};

}  // namespace orvin2
