// FifoGate: a first-come, first-served lock whose waiters can be cancelled.
//
// Serialises whole operations that must not overlap and must run in the order they were asked for
// (SessionGate and IOSetupGate are built on it): acquire() queues the caller behind every earlier
// caller and returns a Ticket once all of them have released theirs. Unlike std::mutex, the order is
// strict (no later caller overtakes an earlier one, not even one that arrives as the gate is
// released), waiting is cancellable, and the gate may be held across long blocking work and
// released from another thread than the one that acquired it.
//
// A waiter whose stop token is triggered leaves the queue at once with CancellationError; the
// waiters behind it keep their places and are neither blocked nor skipped.
//
// Thread-safe. The gate must outlive every Ticket and every waiter.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>

namespace platform {

class FifoGate {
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
    friend class FifoGate;
    explicit Ticket(FifoGate* gate) : gate_(gate) {}
    FifoGate* gate_;
  };

  FifoGate() = default;
  FifoGate(const FifoGate&) = delete;
  FifoGate& operator=(const FifoGate&) = delete;

  // Waits until every earlier caller has released the gate, then returns its Ticket. Throws
  // CancellationError, holding nothing and leaving the queue, if stop is requested on `token`
  // before or while waiting (also when the gate was handed to this caller at that very moment: the
  // gate then passes straight on to the next waiter).
  Ticket acquire(std::stop_token token);

  // The Ticket if the gate is free right now, without waiting; nothing when it is held. Never
  // overtakes a waiter: while anyone waits, the gate is held.
  std::optional<Ticket> tryAcquire();

  // Whether someone holds the gate.
  bool isHeld() const;
  // How many callers are queued in acquire(), not counting the holder.
  std::size_t waitingCount() const;
  // Blocks until at least `count` callers are queued. For tests and diagnostics: it lets a test
  // know that a waiter has taken its place before it starts the next one.
  void waitForWaiters(std::size_t count) const;

 private:
  // One queued caller; lives on that caller's stack while it waits.
  struct Waiter {
    bool granted = false;
    std::condition_variable_any wakeUp;
  };

  void release();
  // Hands the gate to the first waiter, or frees it when nobody waits. Needs mutex_ held.
  void handOnLocked();

  mutable std::mutex mutex_;
  // Notified whenever the holder or the queue changes.
  mutable std::condition_variable stateChanged_;
  bool held_ = false;
  // Invariant: not empty only while held_.
  std::deque<Waiter*> queue_;
};

}  // namespace platform
