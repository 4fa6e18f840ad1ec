#include "Platform/Concurrency/FifoGate.h"

#include <algorithm>
#include <utility>

#include "Platform/Concurrency/CancellationError.h"

namespace platform {

FifoGate::Ticket::Ticket(Ticket&& other) noexcept : gate_(std::exchange(other.gate_, nullptr)) {}

FifoGate::Ticket& FifoGate::Ticket::operator=(Ticket&& other) noexcept {
  if (this != &other) {
    release();
    gate_ = std::exchange(other.gate_, nullptr);
  }
  return *this;
}

FifoGate::Ticket::~Ticket() { release(); }

void FifoGate::Ticket::release() noexcept {
  if (gate_ != nullptr) std::exchange(gate_, nullptr)->release();
}

FifoGate::Ticket FifoGate::acquire(std::stop_token token) {
  std::unique_lock lock(mutex_);
  checkCancellation(token);
  if (!held_) {
    held_ = true;
    stateChanged_.notify_all();
    return Ticket(this);
  }

  Waiter waiter;
  queue_.push_back(&waiter);
  stateChanged_.notify_all();
  // The releaser sets `granted` and notifies under mutex_, and this waiter can only leave (and
  // destroy `waiter`) after taking mutex_ back, so the releaser never touches a dead Waiter.
  waiter.wakeUp.wait(lock, token, [&waiter] { return waiter.granted; });
  if (!waiter.granted) {
    queue_.erase(std::find(queue_.begin(), queue_.end(), &waiter));
    stateChanged_.notify_all();
    throw CancellationError();
  }
  if (token.stop_requested()) {
    handOnLocked();
    throw CancellationError();
  }
  return Ticket(this);
}

std::optional<FifoGate::Ticket> FifoGate::tryAcquire() {
  std::lock_guard lock(mutex_);
  if (held_) return std::nullopt;
  held_ = true;
  stateChanged_.notify_all();
  return Ticket(this);
}

bool FifoGate::isHeld() const {
  std::lock_guard lock(mutex_);
  return held_;
}

std::size_t FifoGate::waitingCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void FifoGate::waitForWaiters(std::size_t count) const {
  std::unique_lock lock(mutex_);
  stateChanged_.wait(lock, [&] { return queue_.size() >= count; });
}

void FifoGate::release() {
  std::lock_guard lock(mutex_);
  handOnLocked();
}

void FifoGate::handOnLocked() {
  if (queue_.empty()) {
    held_ = false;
  } else {
    // Ownership passes directly, so nobody can slip in between this release and the next holder.
    Waiter* next = queue_.front();
    queue_.pop_front();
    next->granted = true;
    next->wakeUp.notify_one();
  }
  stateChanged_.notify_all();
}

}  // namespace platform
