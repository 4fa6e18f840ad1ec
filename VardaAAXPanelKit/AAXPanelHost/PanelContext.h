// PanelContext: the values one panel view hands down to its views: the host's instance id, where
// diagnostic lines go, how a dragged clip's host payload is asked for, and the panel's drop-task
// handler. Copied by value; several panels may live in one process, so these values are per view,
// never process-wide.
//
// A view finds its context through PanelContextKey: the hosting controller places it in the QML
// context of the view tree it builds; a view outside any hosting controller gets
// PanelContext::unavailable().
//
// Main thread only (the callbacks too).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "VardaAAXPanelKit/AAXPanel/PanelDragClip.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskHandler.h"
#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"

class QQmlContext;
class QQuickItem;

namespace varda::panelkit {

struct PanelContext {
  using Log = std::function<void(const std::string&)>;
  // The host's drag-and-drop payload of a clip; none when refused or unavailable.
  using MakeDragPayload = std::function<std::optional<std::string>(const PanelDragClip&)>;

  std::uint32_t instanceID = 0;
  // Passes a diagnostic line on to the host's log callback, if it gave one.
  Log log = [](const std::string&) {};
  MakeDragPayload makeDragPayload = [](const PanelDragClip&) { return std::optional<std::string>(); };
  // The panel type's drop-task handler, or none.
  std::shared_ptr<PanelTaskHandler> taskHandler;

  // The context of a view no hosting controller set up: instance 0, a log that drops its lines, no
  // drag payloads and no task handler.
  static PanelContext unavailable() { return {}; }
};

// Where a view tree keeps its context.
namespace PanelContextKey {

// Places `context` in `qmlContext`, for every view made in it or in a context below it.
void set(QQmlContext& qmlContext, PanelContext context);
// The context of the view tree `view` belongs to: the nearest QML context, of the view or of an
// item it sits in, that holds one; PanelContext::unavailable() when none does.
PanelContext of(const QQuickItem& view);

}  // namespace PanelContextKey

}  // namespace varda::panelkit
