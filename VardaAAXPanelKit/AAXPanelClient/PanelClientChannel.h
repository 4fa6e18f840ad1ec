// PanelClientChannel: an in-order stream of values with one consumer, awaited by a coroutine on
// the Qt GUI thread.
//
// A job run's events (progress frames, then one outcome) reach the panel through one of these: the
// client sends each event as its frame arrives, in frame order, and closes the channel after the
// last one; the consumer awaits next() until it yields nothing. Values sent before the consumer
// asks are kept, in order, so nothing is lost between two awaits. The consumer may cancel: the
// cancel hook the producer installed runs once, later sends are dropped, and a waiting next()
// yields nothing. A waiting consumer resumes through the event loop of the application's thread,
// never inside send() or close(). Copies share one state. Thread-safe; one consumer at a time.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace varda::panelkit {

template <typename T>
class PanelClientChannel {
 public:
  PanelClientChannel() : state_(std::make_shared<State>()) {}

  // Producer side. A value sent after close() or cancel() is dropped.
  void send(T value) {
    std::coroutine_handle<> waiter;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->closed || state_->cancelled) return;
      state_->values.push_back(std::move(value));
      waiter = std::exchange(state_->waiter, nullptr);
    }
    resumeLater(waiter);
  }

  void close() {
    std::coroutine_handle<> waiter;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->closed) return;
      state_->closed = true;
      waiter = std::exchange(state_->waiter, nullptr);
    }
    resumeLater(waiter);
  }

  // What the producer does when the consumer cancels (tell the helper to stop the run, say).
  // Runs at most once, on the thread that calls cancel(), outside the channel's lock.
  void onCancel(std::function<void()> hook) {
    std::lock_guard lock(state_->mutex);
    state_->cancelHook = std::move(hook);
  }

  // Consumer side: stop listening. Values not yet taken are dropped; the stream then ends.
  void cancel() {
    std::function<void()> hook;
    std::coroutine_handle<> waiter;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->cancelled) return;
      state_->cancelled = true;
      state_->values.clear();
      hook = std::move(state_->cancelHook);
      state_->cancelHook = nullptr;
      if (!state_->closed) waiter = std::exchange(state_->waiter, nullptr);
    }
    if (hook) hook();
    resumeLater(waiter);
  }

  bool isCancelled() const {
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
  }
  bool isClosed() const {
    std::lock_guard lock(state_->mutex);
    return state_->closed;
  }

  // `co_await channel.next()`: the next value in order, or nothing once the stream has ended
  // (closed and drained, or cancelled).
  auto next() const { return Awaiter{state_}; }

 private:
  struct State {
    std::mutex mutex;
    std::deque<T> values;
    bool closed = false;
    bool cancelled = false;
    std::coroutine_handle<> waiter;
    std::function<void()> cancelHook;

    bool hasAnswer() const { return cancelled || closed || !values.empty(); }
  };

  struct Awaiter {
    std::shared_ptr<State> state;

    bool await_ready() const {
      std::lock_guard lock(state->mutex);
      return state->hasAnswer();
    }
    bool await_suspend(std::coroutine_handle<> handle) const {
      std::lock_guard lock(state->mutex);
      if (state->hasAnswer()) return false;
      state->waiter = handle;
      return true;
    }
    std::optional<T> await_resume() const {
      std::lock_guard lock(state->mutex);
      if (state->cancelled || state->values.empty()) return std::nullopt;
      T value = std::move(state->values.front());
      state->values.pop_front();
      return value;
    }
  };

  static void resumeLater(std::coroutine_handle<> waiter) {
    if (!waiter) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
  }

  std::shared_ptr<State> state_;
};

}  // namespace varda::panelkit
