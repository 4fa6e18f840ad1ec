/*
 * Pairs each turn of a first-come, first-served gate with a record of the thread that took it, so
 * that thread's second request throws instead of waiting for itself. Both ways of acquiring check
 * the record, take the turn, then write the record.
 */
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"

#include <utility>

namespace orvin2 {

WorkstationGate::Ticket::Ticket(Ticket&& other) noexcept
    : gate_(std::exchange(other.gate_, nullptr)), turn_(std::move(other.turn_)) {}

WorkstationGate::Ticket& WorkstationGate::Ticket::operator=(Ticket&& other) noexcept {
  if (this != &other) {
    // Gives up the turn held so far before gate_ is overwritten.
    release();
    gate_ = std::exchange(other.gate_, nullptr);
    turn_ = std::move(other.turn_);
  }
  return *this;
}

WorkstationGate::Ticket::~Ticket() { release(); }

void WorkstationGate::Ticket::release() noexcept {
  // Lets the destructor run harmlessly after an explicit release or a move.
  if (gate_ == nullptr) return;
  // Cleared before the turn passes on: the next holder records itself once it has the gate.
  std::exchange(gate_, nullptr)->holder_.store(std::thread::id());
  turn_.release();
}

void WorkstationGate::refuseReentry() const {
  if (isHeldByThisThread()) throw WorkstationGateReentry();
}

WorkstationGate::Ticket WorkstationGate::acquire(std::stop_token stop) {
  refuseReentry();
  platform::FifoGate::Ticket turn = turns_.acquire(std::move(stop));
  // Written only once the turn is held; a cancelled wait leaves the current holder's record alone.
  holder_.store(std::this_thread::get_id());
  return Ticket(this, std::move(turn));
}

std::optional<WorkstationGate::Ticket> WorkstationGate::tryAcquire() {
  refuseReentry();
  std::optional<platform::FifoGate::Ticket> turn = turns_.tryAcquire();
  if (!turn) return std::nullopt;
  holder_.store(std::this_thread::get_id());
  return Ticket(this, std::move(*turn));
}

}  // namespace orvin2
