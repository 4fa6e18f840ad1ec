/*
 * Produces the playhead's ticks in two ways, each a loop that renews itself: a swapped frame
 * requests the next frame, or a delayed post schedules the next post.
 */
#include "OrvinEditorEngine/Views/Timeline/Playhead/PlayheadDrivers.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <chrono>

namespace orvin::editor {

FrameSwapPlayheadDriver::FrameSwapPlayheadDriver(QQuickItem& view) : view_(&view) {}

FrameSwapPlayheadDriver::~FrameSwapPlayheadDriver() { stop(); }

void FrameSwapPlayheadDriver::start() {
  if (connection_ || !view_ || view_->window() == nullptr) return;
  window_ = view_->window();
  // Queued to the view's thread: with a threaded render loop the signal comes from the render thread.
  connection_ = QObject::connect(
      window_, &QQuickWindow::frameSwapped, view_,
      [this] {
        // A queued call can still arrive after stop(), so the connection is tested first, and
        // again after onTick, which may itself stop the driver.
        if (!connection_) return;
        if (onTick) onTick();
        if (connection_ && window_) window_->update();
      },
      Qt::QueuedConnection);
  // Requests the first frame; an idle window might otherwise never swap one.
  window_->update();
}

void FrameSwapPlayheadDriver::stop() {
  if (!connection_) return;
  QObject::disconnect(connection_);
  connection_ = {};
}

MainLoopPlayheadDriver::MainLoopPlayheadDriver(MainLoop& loop, float preferredFPS)
    : loop_(loop),
      interval_(std::chrono::duration_cast<MainLoop::Duration>(
          std::chrono::duration<double>(1.0 / (preferredFPS > 0 ? preferredFPS : 60.0F)))) {}

MainLoopPlayheadDriver::~MainLoopPlayheadDriver() {
  *alive_ = false;
  pending_.cancel();
}

void MainLoopPlayheadDriver::start() {
  if (running_) return;
  running_ = true;
  schedule();
}

void MainLoopPlayheadDriver::stop() {
  if (!running_) return;
  running_ = false;
  pending_.cancel();
}

void MainLoopPlayheadDriver::schedule() {
  pending_ = loop_.postDelayed(interval_, [this, alive = std::weak_ptr<bool>(alive_)] {
    const auto guard = alive.lock();
    if (!guard || !*guard || !running_) return;
    // Scheduled before onTick, so that a stop() inside onTick cancels the post just made.
    schedule();
    if (onTick) onTick();
  });
}

std::unique_ptr<PlayheadDriving> makePlayheadDriver(QQuickItem& view, MainLoop& loop, float preferredFPS) {
  // Decided once: a view that gains a window later keeps its main-loop driver.
  if (view.window() != nullptr) return std::make_unique<FrameSwapPlayheadDriver>(view);
  return std::make_unique<MainLoopPlayheadDriver>(loop, preferredFPS);
}

}  // namespace orvin::editor
