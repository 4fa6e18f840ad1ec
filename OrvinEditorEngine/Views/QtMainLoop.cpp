/*
 * Queues each task as a call on the context object's thread, or starts a timer on the injected
 * clock when a delay is positive.
 */
#include "OrvinEditorEngine/Views/QtMainLoop.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "Platform/Concurrency/Sleeper.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace orvin::editor {

QtMainLoop::QtMainLoop(QObject& context, platform::Sleeper& clock)
    : context_(context), timers_(std::make_unique<varda::panelkit::PanelClockTimers>(clock, context)) {}

QtMainLoop::~QtMainLoop() = default;

void QtMainLoop::post(Task task) {
  QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

DelayedPost QtMainLoop::postDelayed(Duration delay, Task task) {
  // Both branches schedule the guarded wrapper, so the handle belongs to the task that runs; a
  // zero or negative delay still waits for the event loop.
  auto [handle, guarded] = DelayedPost::guard(std::move(task));
  if (delay <= Duration::zero()) {
    post(std::move(guarded));
  } else {
    timers_->startAfter(std::chrono::duration_cast<platform::Clock::Duration>(delay), std::move(guarded));
  }
  return handle;
}

}  // namespace orvin::editor
