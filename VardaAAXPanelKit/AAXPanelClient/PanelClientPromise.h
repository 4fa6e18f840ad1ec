// PanelClientPromise: a value that arrives later, awaited by coroutines on the Qt GUI thread.
//
// The kit daemon client's coroutines wait on these for what arrives from elsewhere: a request's
// outcome (from the request registry, possibly on its time-out thread), a timer of the injectable
// clock, the helper start running on its own thread, a socket becoming ready. The first resolve()
// or fail() wins and later ones are ignored. Every coroutine waiting then resumes through the event
// loop of the application's thread, never inside the call that resolved it, so a resolution never
// re-enters the code that made it. Copies share one state. Thread-safe.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace varda::panelkit {

template <typename T>
class PanelClientPromise {
 public:
  PanelClientPromise() : state_(std::make_shared<State>()) {}

  void resolve(T value) { finish(std::move(value), nullptr); }
  void fail(std::exception_ptr error) { finish(std::nullopt, std::move(error)); }

  bool isSettled() const {
    std::lock_guard lock(state_->mutex);
    return state_->settled;
  }
  bool sharesStateWith(const PanelClientPromise& other) const { return state_ == other.state_; }

  // `co_await promise.wait()`: the value, or the failure thrown.
  auto wait() const { return Awaiter{state_}; }

 private:
  struct State {
    std::mutex mutex;
    bool settled = false;
    std::optional<T> value;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiting;
  };

  struct Awaiter {
    std::shared_ptr<State> state;

    bool await_ready() const {
      std::lock_guard lock(state->mutex);
      return state->settled;
    }
    bool await_suspend(std::coroutine_handle<> handle) const {
      std::lock_guard lock(state->mutex);
      if (state->settled) return false;
      state->waiting.push_back(handle);
      return true;
    }
    T await_resume() const {
      std::lock_guard lock(state->mutex);
      if (state->error) std::rethrow_exception(state->error);
      return *state->value;
    }
  };

  void finish(std::optional<T> value, std::exception_ptr error) {
    std::vector<std::coroutine_handle<>> waiting;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->settled) return;
      state_->settled = true;
      state_->value = std::move(value);
      state_->error = std::move(error);
      waiting.swap(state_->waiting);
    }
    for (std::coroutine_handle<> handle : waiting) {
      QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
  }

  std::shared_ptr<State> state_;
};

}  // namespace varda::panelkit
