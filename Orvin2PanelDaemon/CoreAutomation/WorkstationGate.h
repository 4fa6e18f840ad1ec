// WorkstationGate: the helper's one first-come, first-served gate for driving the workstation's
// user interface, and the one rule every driver follows with it.
//
// Several requests may drive the workstation at once: a job (import, organize, export, template
// read) holds the run slot, while route discovery and routing retry run on their own request
// threads beside it. Gestures of two of them must never interleave: a dialog one has opened would
// receive the other's keys, a menu one has pulled down would swallow the other's click.
//
// The rule.
//   1. A gesture sequence is the run of gestures that must find the interface as its own earlier
//      gestures left it: a menu opened, walked, committed and closed; a window or dialog opened,
//      set, confirmed or closed, and waited for; a view switched on and the strips read behind it.
//   2. Each gesture sequence takes the gate for that sequence only, and releases it as soon as the
//      sequence ends, so other requests take their turn between two sequences of a long job. The
//      sequence is taken by the driver that owns it, at its own entry: ProToolsRouting::setRoute,
//      each reading of ProToolsRouteDiscovery, each pass of ProToolsStripSilence, and a job step
//      that calls a window operation on its own. Everything such a driver calls to perform the
//      sequence's steps — the window operations of DAWWindowOps, the dialog clean-up of
//      ProToolsAX, ProToolsStripSilence::closeIfOpen — runs under that hold and never takes the
//      gate itself.
//   3. Reading or writing through the scripting interface, and reads that only verify what a
//      sequence did, take no gate: they stay concurrent with each other and with a sequence.
//   4. The gate is not re-entrant. A thread that holds it and asks for it again gets
//      WorkstationGateReentry at once (it would otherwise wait for itself forever): a driver never
//      calls another driver's entry while it holds the gate, and a test that breaks this fails
//      instead of hanging.
//   5. While holding it, a sequence never waits for another request (the run slot, a session). The
//      I/O Setup gate, when both are needed, is taken first.
//
// Sequences run in the order they asked for the gate; a waiter whose stop token is triggered
// leaves the queue at once with platform::CancellationError without disturbing the others;
// releasing hands the gate straight to the longest waiter. The composition root (DaemonContainer)
// owns the helper's only instance and hands it to the drivers; a driver given none (in tests that
// drive nothing else) takes nothing.
//
// Thread-safe. The holder is the thread that took the gate; a Ticket may be released from another
// thread. The gate must outlive every Ticket and every waiter.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "Platform/Concurrency/FifoGate.h"

namespace orvin2 {

// Thrown when the thread that holds the workstation gate asks for it again: a programming error
// (one gesture sequence starting another), never a condition to recover from.
class WorkstationGateReentry : public std::logic_error {
 public:
  static constexpr std::string_view kMessage =
      "the workstation gate was asked for again by the thread that holds it: one gesture sequence must not start "
      "another";
  WorkstationGateReentry() : std::logic_error(std::string(kMessage)) {}
};

class WorkstationGate {
 public:
  // Proof of holding the gate; releases it when destroyed. Move-only. A moved-from or released
  // Ticket holds nothing.
  class Ticket {
   public:
    Ticket(Ticket&& other) noexcept;
    Ticket& operator=(Ticket&& other) noexcept;
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket();

    // Releases the gate now, handing it to the longest waiting caller if there is one. Does nothing
    // when this Ticket holds nothing.
    void release() noexcept;
    bool holdsGate() const { return gate_ != nullptr; }

   private:
    friend class WorkstationGate;
    Ticket(WorkstationGate* gate, platform::FifoGate::Ticket turn) : gate_(gate), turn_(std::move(turn)) {}
    WorkstationGate* gate_;
    platform::FifoGate::Ticket turn_;
  };

  WorkstationGate() = default;
  WorkstationGate(const WorkstationGate&) = delete;
  WorkstationGate& operator=(const WorkstationGate&) = delete;

  // Waits until every earlier caller has released the gate, then returns its Ticket. Throws
  // WorkstationGateReentry at once when the calling thread holds the gate already (before looking
  // at `stop`), and platform::CancellationError, holding nothing and leaving the queue, when stop
  // is requested on `stop` before or while waiting.
  Ticket acquire(std::stop_token stop);
  // The Ticket if the gate is free right now, without waiting; nothing when it is held. Never
  // overtakes a waiter. Throws WorkstationGateReentry as acquire does.
  std::optional<Ticket> tryAcquire();

  // Whether someone holds the gate.
  bool isHeld() const { return turns_.isHeld(); }
  // Whether the calling thread holds it.
  bool isHeldByThisThread() const { return holder_.load() == std::this_thread::get_id(); }
  // How many callers are queued in acquire(), not counting the holder.
  std::size_t waitingCount() const { return turns_.waitingCount(); }
  // Blocks until at least `count` callers are queued. For tests and diagnostics.
  void waitForWaiters(std::size_t count) const { turns_.waitForWaiters(count); }

 private:
  void refuseReentry() const;

  platform::FifoGate turns_;
  // The thread that took the gate; no thread while it is free.
  std::atomic<std::thread::id> holder_{};
};

}  // namespace orvin2
