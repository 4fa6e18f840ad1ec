// PanelKeyRouting: whether a key press, or a print shortcut relayed from outside, is meant for an
// invisible item that a panel's view places behind its content (PanelEscapeMonitor,
// PanelPrintShortcutMonitor). One reading of "the panel is in front and no sheet is up" for both.
//
// GUI thread only.
#pragma once

class QObject;
class QQuickItem;

namespace orvin2 {

// Whether `item` is shown (it and all its ancestors visible), the application is active, the
// item's window is the focus window, and no sheet is attached to that window: no visible transient
// window of it, and no open popup holding its focus.
bool panelItemIsInFront(const QQuickItem& item);

// panelItemIsInFront, the press is delivered to the item's window (`watched`, the object an
// application event filter sees it on first), and the focused item is not a text input (what is
// typed into a text field keeps its meaning there).
bool panelKeyReachesItem(const QQuickItem& item, const QObject* watched);

}  // namespace orvin2
