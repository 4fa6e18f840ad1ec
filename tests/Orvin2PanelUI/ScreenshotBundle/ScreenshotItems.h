// ScreenshotItems: how the screenshot bundle's panel library finds the panel's items in the
// windows it shows, to set up a moment of a shot once the item it is about is there. GUI thread.
#pragma once

#include <QString>

#include <functional>

class QQuickItem;

namespace orvin2::ScreenshotItems {

// The first item named `name` in a shown window; null when there is none.
QQuickItem* findShown(const QString& name);
// Looks every 50 ms for the item named `name`, then calls `then` with it once.
void whenShown(const QString& name, std::function<void(QQuickItem&)> then);

}  // namespace orvin2::ScreenshotItems
