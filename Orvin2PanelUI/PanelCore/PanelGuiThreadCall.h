// PanelGuiThreadCall: how a worker thread puts one question to the panel's daemon client, which
// lives on the Qt GUI thread, and waits for the answer.
//
// The helper-backed services answer blocking interfaces that their callers use from worker threads;
// the client they ask may only be touched on the GUI thread. callOnGuiThread() posts `work` to the
// application's event loop, runs the coroutine it returns there, and blocks the calling thread until
// the coroutine ends (its value) or stop is requested on `stop` (nothing; the coroutine still runs
// to its end on the GUI thread, and its value is dropped). Calling it on the GUI thread itself would
// wait for itself: that is a programming error that stops the program.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

#include <QCoro/QCoroTask>

namespace orvin2 {

namespace guithreadcall {

template <class T>
struct Outcome {
  std::mutex mutex;
  std::condition_variable_any ended;
  std::optional<T> value;
  bool done = false;
};

template <class T>
QCoro::Task<void> runInto(std::function<QCoro::Task<T>()> work, std::shared_ptr<Outcome<T>> outcome) {
  std::optional<T> value;
  try {
    value = co_await work();
  } catch (...) {
    // A failure leaves the value empty; the caller reports it as no answer.
  }
  std::lock_guard lock(outcome->mutex);
  outcome->value = std::move(value);
  outcome->done = true;
  outcome->ended.notify_all();
}

}  // namespace guithreadcall

template <class T>
std::optional<T> callOnGuiThread(std::function<QCoro::Task<T>()> work, std::stop_token stop) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return std::nullopt;
  if (QThread::currentThread() == application->thread()) {
    std::fprintf(stderr, "callOnGuiThread: called on the GUI thread, which would wait for itself\n");
    std::abort();
  }
  auto outcome = std::make_shared<guithreadcall::Outcome<T>>();
  QMetaObject::invokeMethod(
      application, [work = std::move(work), outcome] { guithreadcall::runInto<T>(work, outcome); },
      Qt::QueuedConnection);
  std::unique_lock lock(outcome->mutex);
  outcome->ended.wait(lock, stop, [&] { return outcome->done; });
  if (!outcome->done) return std::nullopt;
  return std::move(outcome->value);
}

}  // namespace orvin2
