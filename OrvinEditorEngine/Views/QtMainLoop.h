// QtMainLoop: the editor engine's main loop on a Qt thread: posts are queued calls to a context
// object, delayed posts are timers on the injected clock (SteadyClock in the panel, a VirtualClock
// in tests), so the engine's deferred steps run on the GUI thread between its events.
//
// post() and postDelayed() from any thread; the tasks run on the context's thread. Tasks not yet
// run when the loop or its context is destroyed never run.
#pragma once

#include <memory>

#include "OrvinEditorEngine/Core/MainLoop.h"

class QObject;

namespace platform {
class Sleeper;
}

namespace varda::panelkit {
class PanelClockTimers;
}

namespace orvin::editor {

class QtMainLoop final : public MainLoop {
 public:
  // `context` and `clock` must outlive the loop; `context` lives on the thread that runs the tasks.
  QtMainLoop(QObject& context, platform::Sleeper& clock);
  ~QtMainLoop() override;
  QtMainLoop(const QtMainLoop&) = delete;
  QtMainLoop& operator=(const QtMainLoop&) = delete;

  void post(Task task) override;
  DelayedPost postDelayed(Duration delay, Task task) override;

 private:
  QObject& context_;
  std::unique_ptr<varda::panelkit::PanelClockTimers> timers_;
};

}  // namespace orvin::editor
