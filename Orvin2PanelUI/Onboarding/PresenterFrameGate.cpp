/*
 * Admits one task at a time through a pending flag and a generation number, both guarded by the
 * shared lock.
 */
#include "Orvin2PanelUI/Onboarding/PresenterFrameGate.h"

namespace orvin2 {

void PresenterFrameGate::enqueue(std::function<void()> work) {
  std::uint64_t token = 0;
  {
    const std::lock_guard hold(shared_->lock);
    if (shared_->pending) return;
    shared_->pending = true;
    token = shared_->generation;
  }
  post_([weak = std::weak_ptr<Shared>(shared_), token, work = std::move(work)] {
    const std::shared_ptr<Shared> shared = weak.lock();
    if (!shared) return;
    bool runs = false;
    {
      const std::lock_guard hold(shared->lock);
      runs = shared->pending && shared->generation == token;
    }
    // Runs without the lock, so the work may itself call stop() or enqueue().
    if (runs) work();
    const std::lock_guard hold(shared->lock);
    // After a stop() during the work, the flag may belong to a newer tick, so an old token leaves
    // it.
    if (shared->generation == token) shared->pending = false;
  });
}

void PresenterFrameGate::stop() {
  const std::lock_guard hold(shared_->lock);
  ++shared_->generation;  // wraps around
  shared_->pending = false;
}

}  // namespace orvin2
