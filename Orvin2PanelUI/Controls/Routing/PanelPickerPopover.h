// PanelPickerPopover: opens a picker's list in a popup in the clicked window's overlay, hanging below
// the click point, and keeps at most one such popup open in the whole process, whichever picker or
// panel asked.
//
// The route destination picker and the other pickers call `show` from their TapHandler with the
// tapped item and the tap's position in it. The popup is made from the picker's component (a
// PanelPickerPopup around the list), owned by the tapped item (it goes when the item goes), and
// destroyed once it closes. The one process-wide slot is a QPointer, so a popup destroyed with its
// window leaves no dangling slot. GUI thread only.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

class QQmlComponent;
class QQuickItem;

namespace orvin2 {

class PanelPickerPopover : public QObject {
  Q_OBJECT

 public:
  explicit PanelPickerPopover(QObject* parent = nullptr) : QObject(parent) {}

  // Closes the popup shown last (if it is still open), creates a new one from `content` in
  // `source`'s window and opens it at `point` (in `source`'s coordinates). Nothing opens, and an open
  // popup stays open, when `source` is missing or in no window. Returns the popup, or null.
  Q_INVOKABLE QObject* show(QQmlComponent* content, QQuickItem* source, QPointF point);

  // The popup shown last while it exists (open or closing); null once it is gone.
  static QObject* current();

  // Where a popup of `size` goes for a click at `click` in a window of `window` size (scene
  // coordinates, top-left of the popup): its horizontal centre on the click and its top 14 points
  // under it; above the click when it does not fit below; else pushed up to fit; always inside
  // the window's edges as far as its size allows.
  static QPointF placement(QPointF click, QSizeF size, QSizeF window);

  // How far below the click the popup hangs (half the anchor's height).
  static constexpr double kAnchorHalfHeight = 14;
};

}  // namespace orvin2
