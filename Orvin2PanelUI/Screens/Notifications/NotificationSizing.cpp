/*
 * Stateless arithmetic on the space a caller offers: a limit caps it, fixed margins come off it,
 * or both. Only fit also scales, since a page's height depends on the zoom its width needs.
 */
#include "Orvin2PanelUI/Screens/Notifications/NotificationSizing.h"

#include <algorithm>

namespace orvin2::NotificationSizing {

namespace {

constexpr double kZoomDesignWidth = 360;
constexpr double kListColumn = 320;
constexpr double kListRowChrome = 2 * 16 + 14 + 22;
constexpr double kPopoverCap = 320;
constexpr double kPopupCap = 440;
constexpr double kBodyFloor = 60;
constexpr double kBodyChrome = 160;
constexpr double kSheetMargin = 80;
constexpr Size kSheetCap{1280, 760};

// Not above 0, a NaN included.
bool isPositive(double value) { return value > 0; }

// Each side stops at 0 on its own: 20 by 200 less 32 by 64 gives 0 by 136.
Size less(Size room, double width, double height) {
  return {std::max(0.0, room.width - width), std::max(0.0, room.height - height)};
}

}  // namespace

CustomFit fit(const InAppNotification::Custom& custom, std::optional<double> contentHeight, Size space) {
  // Refusing these first also keeps the division by designWidth below away from 0.
  if (!isPositive(custom.width) || !isPositive(space.width) || !isPositive(space.height)) return {0, 0, 1};
  const double width = std::min(space.width, custom.width);
  const double designWidth = std::min(custom.width, kZoomDesignWidth);
  // A page designed 600 wide in a space of 180 gets 180 / 360 = 0.5, so a reported height of 400
  // takes 200. In a space of 400 the quotient is above 1 and the zoom stays 1.
  const double zoom = std::min(1.0, width / designWidth);
  const double height = std::min(space.height, contentHeight.value_or(custom.height) * zoom);
  return {width, height, zoom};
}

double listColumnWidth(double spaceWidth) { return std::max(0.0, std::min(spaceWidth, kListColumn)); }

// The chrome adds up to 68, so a space of 300 leaves 232 for the texts.
double listTextWidth(double spaceWidth) { return std::max(0.0, listColumnWidth(spaceWidth) - kListRowChrome); }

double standardWidth(Placement placement, double spaceWidth) {
  return std::max(0.0, std::min(spaceWidth, placement == Placement::popover ? kPopoverCap : kPopupCap));
}

double standardBodyCap(double spaceHeight) { return std::max(kBodyFloor, spaceHeight - kBodyChrome); }

Size popoverSpace(Size available) { return less(available, 32, 120); }

Size popupSpace(Size area) { return less(area, 32, 64); }

Size pageSheet(std::optional<Size> visibleScreen) {
  if (!visibleScreen) return kSheetCap;
  const Size room = less(*visibleScreen, kSheetMargin, kSheetMargin);
  return {std::min(room.width, kSheetCap.width), std::min(room.height, kSheetCap.height)};
}

}  // namespace orvin2::NotificationSizing
