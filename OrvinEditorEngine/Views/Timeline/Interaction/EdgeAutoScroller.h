// EdgeAutoScroller: the switch through which a clip drag (the lanes) or a track reorder drag (the
// gutter) asks the timeline host to auto-scroll near the body's top or bottom edge. One per
// multitrack view, shared by the lanes, the gutter and the host, which sets the callbacks to start
// and stop its auto-scroll tick.
//
// Drags call begin() on every change and end() when they finish; only the first begin() of a drag
// and the first end() after it reach the callbacks. GUI thread only.
#pragma once

#include <functional>

namespace orvin::editor {

class EdgeAutoScroller {
 public:
  EdgeAutoScroller() = default;
  EdgeAutoScroller(const EdgeAutoScroller&) = delete;
  EdgeAutoScroller& operator=(const EdgeAutoScroller&) = delete;

  std::function<void()> onBegin;
  std::function<void()> onEnd;

  void begin();
  void end();
  bool isActive() const { return isActive_; }

 private:
  bool isActive_ = false;
};

}  // namespace orvin::editor
