// PanelUndockGrowth: the one growth of a window that the panel fills on its own. The panel counts
// as docked while it takes only part of a wider host window, and as undocked when it fills its
// window's width; the first time it finds itself filling a window narrower than the working width,
// that window is grown once to the working width, at least the least content height tall, and
// centred in its screen's free area.
//
// The root view's grower item (PanelUndockGrower) asks after every move into a window and every
// change of size; it keeps the windows already grown, so the user's own resizing is never undone.
// A plain rule; safe from any thread.
#pragma once

#include <optional>

namespace orvin2 {

struct PanelUndockGrowth {
  // Both the width below which a window is grown and the width it is grown to.
  static constexpr double kWorkingWidth = 1250;
  static constexpr double kLeastContentHeight = 726;
  // How far the window's content may be wider than the panel for the panel to still fill it.
  static constexpr double kFillTolerance = 2;

  struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
  };

  struct Window {
    // The window with its decorations, and its content area.
    Rect frame;
    double contentWidth = 0;
    double contentHeight = 0;
    // A sheet (a window attached to another) is never grown.
    bool isSheet = false;
  };

  // Whether the window may be grown now: narrower than the working width, not a sheet, filled by a
  // laid-out panel `panelWidth` wide. The tests that need no screen come first.
  static bool wantsGrowth(const Window& window, double panelWidth);

  // The new frame of `window` in a screen whose free area is `visibleFrame`: the working width (or
  // the free width, when narrower), the taller of its height and the least content height plus its
  // decorations (at most the free height), centred in the free area.
  static Rect grownFrame(const Window& window, const Rect& visibleFrame);
};

}  // namespace orvin2
