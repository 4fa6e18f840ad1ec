/*
 * One mutex and one condition variable serve both the callers held at the gate and the tests
 * waiting for arrivals, so each change wakes all.
 */
#include "StandIns/ProTools/CommandGate.h"

namespace standin {

void CommandGate::release() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
}

bool CommandGate::isReleased() const {
  std::lock_guard lock(mutex_);
  return released_;
}

bool CommandGate::waitUntilArrived(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return arrivals_ >= count; });
}

std::size_t CommandGate::arrivals() const {
  std::lock_guard lock(mutex_);
  return arrivals_;
}

void CommandGate::pass() {
  std::unique_lock lock(mutex_);
  ++arrivals_;
  changed_.notify_all();
  // Waiting gives up the mutex, so others can arrive or release meanwhile.
  changed_.wait(lock, [&] { return released_; });
}

}  // namespace standin
