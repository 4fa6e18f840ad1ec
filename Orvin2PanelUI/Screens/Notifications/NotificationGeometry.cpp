/*
 * Translates between the Qt types that QML passes and the plain values of NotificationSizing and
 * PanelToolbarRules, which do the arithmetic. What it adds is the reading of absent input: an
 * undefined height or an empty size becomes an empty optional, so the rules can tell "not known"
 * from a real number.
 */
#include "Orvin2PanelUI/Screens/Notifications/NotificationGeometry.h"

#include <optional>

#include "Orvin2PanelUI/Navigation/PanelToolbarRules.h"
#include "Orvin2PanelUI/Screens/Notifications/NotificationSizing.h"

namespace orvin2 {

namespace {

NotificationSizing::Size sizeOf(QSizeF size) { return {size.width(), size.height()}; }
QSizeF qtSize(NotificationSizing::Size size) { return {size.width, size.height}; }

}  // namespace

NotificationGeometry::NotificationGeometry(QObject* parent) : QObject(parent) {}

QVariantMap NotificationGeometry::fit(QSizeF design, const QVariant& contentHeight, QSizeF space) const {
  // The rule takes a whole custom page, but only its design size is filled in here; the other
  // fields keep their defaults.
  InAppNotification::Custom custom;
  custom.width = design.width();
  custom.height = design.height();
  std::optional<double> measured;
  if (contentHeight.isValid() && !contentHeight.isNull()) measured = contentHeight.toDouble();
  const NotificationSizing::CustomFit fitted = NotificationSizing::fit(custom, measured, sizeOf(space));
  return {{"width", fitted.width}, {"height", fitted.height}, {"zoom", fitted.zoom}};
}

double NotificationGeometry::listColumnWidth(double spaceWidth) const {
  return NotificationSizing::listColumnWidth(spaceWidth);
}

double NotificationGeometry::listTextWidth(double spaceWidth) const {
  return NotificationSizing::listTextWidth(spaceWidth);
}

double NotificationGeometry::standardWidth(const QString& placement, double spaceWidth) const {
  // Any text other than exactly "popup" gets the popover's width.
  return NotificationSizing::standardWidth(placement == QLatin1String("popup") ? NotificationSizing::Placement::popup
                                                                               : NotificationSizing::Placement::popover,
                                           spaceWidth);
}

double NotificationGeometry::standardBodyCap(double spaceHeight) const {
  return NotificationSizing::standardBodyCap(spaceHeight);
}

QSizeF NotificationGeometry::popoverSpace(QSizeF window) const {
  std::optional<PanelToolbarRules::PageRoom> keyWindow;
  // isEmpty() holds as soon as one side is zero or less, so 800 by 0 also counts as no window and
  // the toolbar's rule gets none.
  if (!window.isEmpty()) keyWindow = PanelToolbarRules::PageRoom{window.width(), window.height()};
  const PanelToolbarRules::PageRoom room = PanelToolbarRules::notificationPageRoom(keyWindow);
  return qtSize(NotificationSizing::popoverSpace({room.width, room.height}));
}

QSizeF NotificationGeometry::popupSpace(QSizeF area) const {
  return qtSize(NotificationSizing::popupSpace(sizeOf(area)));
}

QSizeF NotificationGeometry::pageSheet(QSizeF visibleScreen) const {
  std::optional<NotificationSizing::Size> screen;
  if (!visibleScreen.isEmpty()) screen = sizeOf(visibleScreen);
  return qtSize(NotificationSizing::pageSheet(screen));
}

}  // namespace orvin2
