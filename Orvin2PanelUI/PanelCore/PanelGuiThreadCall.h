// PanelGuiThreadCall: how a worker thread puts one question to the panel's daemon client, which
// lives on the Qt GUI thread, and waits for the answer.
//
// The helper-backed services answer blocking interfaces that their callers use from worker threads;
// the client they ask may only be touched on the GUI thread. callOnGuiThread() posts `work` to the
// application's event loop, runs the coroutine it returns there, and blocks the calling thread until
// the coroutine ends (its value) or stop is requested on `stop` (nothing; the coroutine still runs
// to its end on the GUI thread, and its value is dropped). Calling it on the GUI thread itself would
// wait for itself: that is a programming error that stops the program. Without an application
// object nothing could run the work: the call answers nothing at once. Once the application object
// is being destroyed its event loop never runs the work again, and its destructor waits for the
// pool threads that wait here: every waiting call then ends as if stopped, so the process can end.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>
#include <variant>

#include <QCoro/QCoroTask>

namespace orvin2 {

namespace guithreadcall {

template <class T, class P>
struct Outcome {
  std::mutex mutex;
  std::condition_variable_any ended;
  std::deque<P> reports;
  std::optional<T> value;
  bool done = false;
};

template <class T, class P>
QCoro::Task<void> runInto(std::function<QCoro::Task<T>()> work, std::shared_ptr<Outcome<T, P>> outcome) {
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

// The same for work that reports progress as it goes: `work` gets a report function to call on the
// GUI thread, and every value reported reaches `progress` (when set) on the calling thread, in the
// order reported, before the call returns. Reports still queued when stop is requested are handed
// on first; whatever the work reports after that is dropped.
namespace guithreadcall {

inline std::stop_source& applicationEnding() {
  static std::stop_source source;
  return source;
}
inline void endWaitingCalls() { applicationEnding().request_stop(); }
// Stopped when `application` is being destroyed (its post routines run before it waits for the
// thread pool).
inline std::stop_token applicationEndingToken(QCoreApplication* application) {
  static std::mutex mutex;
  static QCoreApplication* registered = nullptr;
  std::lock_guard lock(mutex);
  if (registered != application) {
    registered = application;
    applicationEnding() = std::stop_source();
    qAddPostRoutine(&endWaitingCalls);
  }
  return applicationEnding().get_token();
}

}  // namespace guithreadcall

template <class T, class P>
std::optional<T> callOnGuiThread(std::function<QCoro::Task<T>(std::function<void(P)>)> work,
                                 const std::function<void(P)>& progress, std::stop_token stop) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return std::nullopt;
  if (QThread::currentThread() == application->thread()) {
    std::fprintf(stderr, "callOnGuiThread: called on the GUI thread, which would wait for itself\n");
    std::abort();
  }
  // The caller's stop, or the application going away.
  std::stop_source waiting;
  const std::stop_callback callerStopped(stop, [&waiting] { waiting.request_stop(); });
  const std::stop_callback applicationEnded(guithreadcall::applicationEndingToken(application),
                                            [&waiting] { waiting.request_stop(); });
  const std::stop_token ending = waiting.get_token();
  auto outcome = std::make_shared<guithreadcall::Outcome<T, P>>();
  std::function<void(P)> report = [outcome](P value) {
    std::lock_guard lock(outcome->mutex);
    outcome->reports.push_back(std::move(value));
    outcome->ended.notify_all();
  };
  QMetaObject::invokeMethod(
      application,
      [work = std::move(work), report = std::move(report), outcome] {
        guithreadcall::runInto<T, P>([work, report] { return work(report); }, outcome);
      },
      Qt::QueuedConnection);
  std::unique_lock lock(outcome->mutex);
  for (;;) {
    outcome->ended.wait(lock, ending, [&] { return outcome->done || !outcome->reports.empty(); });
    while (!outcome->reports.empty()) {
      P value = std::move(outcome->reports.front());
      outcome->reports.pop_front();
      // Handed on without the lock: the caller's callback may take its time or call back in.
      lock.unlock();
      if (progress) progress(value);
      lock.lock();
    }
    if (outcome->done) return std::move(outcome->value);
    if (ending.stop_requested()) return std::nullopt;
  }
}

template <class T>
std::optional<T> callOnGuiThread(std::function<QCoro::Task<T>()> work, std::stop_token stop) {
  return callOnGuiThread<T, std::monostate>(
      [work = std::move(work)](std::function<void(std::monostate)>) { return work(); }, {}, std::move(stop));
}

}  // namespace orvin2
