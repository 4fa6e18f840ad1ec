// panelDrag: makes a panel view a drag source for one clip. It lays a PanelDragItem over the view's
// content, at the content's size and above its children, whose payload maker and log are the
// `makeDragPayload` and `log` of the view's PanelContext (PanelContextKey, read again when the
// content is placed in a window). Under a hosting controller the payload therefore comes from the
// plug-in for the view's instance; outside one a drag still starts, but the drop gets no data.
//
// The image under the pointer is `image` when given. Otherwise it is a snapshot of the content,
// taken once, when the content first shows in a window, at the primary screen's device pixel ratio
// (2 without a screen); with `width` the snapshot is framed to that width, the content centred in it
// at its own size and the height unchanged. Until the snapshot is ready, and when it cannot be
// taken, the drag shows no image; later changes of the content do not renew it.
//
// Main thread only.
#pragma once

#include <QImage>
#include <QQuickItem>

#include <optional>

#include "VardaAAXPanelKit/AAXPanel/PanelDragClip.h"
#include "VardaAAXPanelKit/AAXPanelDrag/PanelDragItem.h"

namespace varda::panelkit {

// The drag item laid over `content`, owned by it.
PanelDragItem* panelDrag(QQuickItem& content, PanelDragClip clip, std::optional<QImage> image = std::nullopt,
                         std::optional<double> width = std::nullopt);

}  // namespace varda::panelkit
