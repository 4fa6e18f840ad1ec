// PlayheadDriving: the display-refresh tick the timeline and the timecode readout move the playhead
// on. The views' drivers follow the window's frames; ManualPlayheadDriver ticks when its owner
// says so (tests, and tools without a display).
#pragma once

#include <functional>

namespace orvin::editor {

class PlayheadDriving {
 public:
  virtual ~PlayheadDriving() = default;
  // Called on the main thread at each tick while started.
  std::function<void()> onTick;
  virtual void start() = 0;
  virtual void stop() = 0;

 protected:
  PlayheadDriving() = default;
};

class ManualPlayheadDriver final : public PlayheadDriving {
 public:
  void start() override { running_ = true; }
  void stop() override { running_ = false; }
  bool isRunning() const { return running_; }
  // One tick, when started.
  void tick() {
    if (running_ && onTick) onTick();
  }

 private:
  bool running_ = false;
};

}  // namespace orvin::editor
