// AAXPanelViewHosting: how the plug-in's GUI puts a view into the host's container item (kind 1, a
// QQuickItem*): the panel's root item or the fallback view, sized to the container's bounds and
// following its size afterwards (what "width and height follow the container" means here).
//
// Main thread only, as the host calls the GUI.
#pragma once

#include <memory>
#include <string>

class QQuickItem;

// The fallback view: a plain item (900 x 600 until attached) whose centred, wrapped text is the
// message, or "The panel failed to start." when the message is empty. Its text is also its
// "message" property.
std::unique_ptr<QQuickItem> AAXPanelBridge_MakeFallbackView(const std::string& message);

namespace varda::panelkit {

// Places `view` at the container's origin, sizes it to the container and keeps it so.
void AttachPanelView(QQuickItem& container, QQuickItem& view);
// Takes `view` out of its container and stops following the container's size.
void DetachPanelView(QQuickItem& view);

}  // namespace varda::panelkit
