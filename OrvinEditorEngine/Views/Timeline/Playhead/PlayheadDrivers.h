// The playhead's display-refresh drivers (PlayheadDriving): FrameSwapPlayheadDriver ticks once per
// frame the timeline's window shows, asking for the next frame while it runs, so ticks follow the
// display; MainLoopPlayheadDriver ticks on a repeating delay of the main loop's clock (the
// injected clock: real time in the panel, virtual time in tests), for a view not yet in a window.
// makePlayheadDriver picks the first when the view has a window.
//
// start() on a running driver and stop() on a stopped one change nothing; onTick is called on the
// GUI thread only, and never after stop() or the driver's destruction. GUI thread only.
#pragma once

#include <QMetaObject>
#include <QPointer>

#include <memory>

#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Core/PlayheadDriving.h"

class QQuickItem;
class QQuickWindow;

namespace orvin::editor {

class FrameSwapPlayheadDriver final : public PlayheadDriving {
 public:
  explicit FrameSwapPlayheadDriver(QQuickItem& view);
  ~FrameSwapPlayheadDriver() override;
  void start() override;
  void stop() override;
  bool isRunning() const { return static_cast<bool>(connection_); }

 private:
  QPointer<QQuickItem> view_;
  QPointer<QQuickWindow> window_;
  QMetaObject::Connection connection_;
};

class MainLoopPlayheadDriver final : public PlayheadDriving {
 public:
  // `preferredFPS` at or below 0 ticks 60 times a second.
  MainLoopPlayheadDriver(MainLoop& loop, float preferredFPS);
  ~MainLoopPlayheadDriver() override;
  void start() override;
  void stop() override;
  bool isRunning() const { return running_; }

 private:
  void schedule();

  MainLoop& loop_;
  MainLoop::Duration interval_;
  bool running_ = false;
  DelayedPost pending_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::unique_ptr<PlayheadDriving> makePlayheadDriver(QQuickItem& view, MainLoop& loop, float preferredFPS);

}  // namespace orvin::editor
