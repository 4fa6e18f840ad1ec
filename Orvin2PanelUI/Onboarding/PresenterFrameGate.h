// PresenterFrameGate: lets at most one follow tick of the presenter wait for the GUI thread. The
// frame source calls enqueue() on every frame, from any thread; a frame that comes while one waits
// is dropped rather than queued, and stop() discards the one waiting, so that no backlog of ticks
// builds up behind a busy GUI thread and no tick runs after the loop stopped.
//
// The work runs through `post` (later, on the GUI thread). A task outliving the gate does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace orvin2 {

class PresenterFrameGate {
 public:
  // Runs a callback later on the GUI thread; callable from any thread.
  using Post = std::function<void(std::function<void()>)>;

  explicit PresenterFrameGate(Post post) : post_(std::move(post)) {}
  PresenterFrameGate(const PresenterFrameGate&) = delete;
  PresenterFrameGate& operator=(const PresenterFrameGate&) = delete;

  // Posts `work` unless a tick is waiting already. Any thread.
  void enqueue(std::function<void()> work);
  // Drops the tick waiting, if any; ticks enqueued afterwards run again. Any thread.
  void stop();

 private:
  struct Shared {
    std::mutex lock;
    std::uint64_t generation = 0;
    bool pending = false;
  };

  Post post_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace orvin2
