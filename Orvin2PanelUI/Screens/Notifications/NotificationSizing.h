// NotificationSizing: how much room each notification view takes: a custom page fitted into the
// space it is offered (its display size and page zoom), the bell's list columns, the standard
// content's width and body cap in each placement, the room the bell's popover and the pop-up card
// hand their content, and the size of the full-page sheet.
//
// Used by the notification views through NotificationGeometry. Pure functions; a space is never
// made negative.
#pragma once

#include <optional>

#include "Orvin2PanelUI/Screens/Notifications/InAppNotification.h"

namespace orvin2::NotificationSizing {

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The size to give a custom page's view, in points, and the zoom of its page (never above 1).
struct CustomFit {
  double width = 0;
  double height = 0;
  double zoom = 1;
  friend bool operator==(const CustomFit&, const CustomFit&) = default;
};

enum class Placement { popover, popup };

// A page is shown at most as wide as the space and its design width; it is zoomed out only when
// that is narrower than its design width capped at 360. Its height is the reported content height
// (the design height until the page reported one) times the zoom, at most the space's height.
// Nothing shows (0 by 0, zoom 1) when the design width or either side of the space is not above 0.
CustomFit fit(const InAppNotification::Custom& custom, std::optional<double> contentHeight, Size space);

// The bell's list: its column is at most 320 wide; a row's texts get the column less its padding
// (2 x 16), the unread mark (14) and the remove button (22).
double listColumnWidth(double spaceWidth);
double listTextWidth(double spaceWidth);

// A standard notification's width (padding included): the space's width, at most 320 in the
// bell's popover and 440 in the pop-up card. Its body scrolls past max(60, space height - 160).
double standardWidth(Placement placement, double spaceWidth);
double standardBodyCap(double spaceHeight);

// What the bell's popover offers its content: the room it may take less 32 by 120.
Size popoverSpace(Size available);
// What the pop-up card offers its content: the panel's area less 32 by 64.
Size popupSpace(Size area);
// The full-page sheet: the screen's visible area less 80 on each side, at most 1280 by 760
// (1280 by 760 without a screen).
Size pageSheet(std::optional<Size> visibleScreen);

}  // namespace orvin2::NotificationSizing
