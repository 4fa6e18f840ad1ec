// NotificationGeometry: the notification views' sizing rules (NotificationSizing, the toolbar's
// fallback room for the bell) as a QML element, so the views bind to the one copy of each rule.
// Stateless. GUI thread, as every view.
#pragma once

#include <QObject>
#include <QSizeF>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orvin2 {

class NotificationGeometry : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit NotificationGeometry(QObject* parent = nullptr);

  // A custom page of `design` in `space`, with the height its page reported (a number) or none
  // (undefined): {"width", "height", "zoom"}.
  Q_INVOKABLE QVariantMap fit(QSizeF design, const QVariant& contentHeight, QSizeF space) const;
  Q_INVOKABLE double listColumnWidth(double spaceWidth) const;
  Q_INVOKABLE double listTextWidth(double spaceWidth) const;
  // `placement` "popover" or "popup".
  Q_INVOKABLE double standardWidth(const QString& placement, double spaceWidth) const;
  Q_INVOKABLE double standardBodyCap(double spaceHeight) const;
  // The bell's popover content room in a window of `window` (an empty size: no window).
  Q_INVOKABLE QSizeF popoverSpace(QSizeF window) const;
  Q_INVOKABLE QSizeF popupSpace(QSizeF area) const;
  // The page sheet on a screen whose visible area is `visibleScreen` (an empty size: no screen).
  Q_INVOKABLE QSizeF pageSheet(QSizeF visibleScreen) const;
};

}  // namespace orvin2
