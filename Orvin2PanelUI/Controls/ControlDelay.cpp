/*
 * Runs one cancellable timer on a clock and turns its completion into the elapsed property. Every
 * effective property change goes through restart, which drops the old wait before starting
 * another.
 */
#include "Orvin2PanelUI/Controls/ControlDelay.h"

#include <chrono>
#include <cmath>

#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Orvin2PanelUI/ViewHelperKit/TaskSleepDuration.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace orvin2 {

ControlDelay::ControlDelay(QObject* parent) : QObject(parent) {}

ControlDelay::~ControlDelay() { cancel(); }

void ControlDelay::componentComplete() {
  complete_ = true;
  restart();
}

QObject* ControlDelay::clock() const { return clock_; }

void ControlDelay::setClock(QObject* clock) {
  auto* controlClock = qobject_cast<ControlClock*>(clock);
  // An object that is not a ControlClock casts to null, which selects the steady clock.
  if (clock_ == controlClock) return;
  clock_ = controlClock;
  emit clockChanged();
  restart();
}

void ControlDelay::setSeconds(double seconds) {
  if (seconds_ == seconds) return;
  seconds_ = seconds;
  emit secondsChanged();
  restart();
}

void ControlDelay::setKey(const QVariant& key) {
  // QVariant equality can convert numbers, so the type is compared too: an int 1 and a double 1.0
  // are different keys.
  if (key_ == key && key_.typeId() == key.typeId()) return;
  key_ = key;
  emit keyChanged();
  restart();
}

void ControlDelay::setRunning(bool running) {
  if (running_ == running) return;
  running_ = running;
  emit runningChanged();
  restart();
}

ControlClock& ControlDelay::activeClock() const {
  return clock_ ? *clock_ : ControlClock::steady();
}

void ControlDelay::cancel() {
  // Cancels on the clock that issued the timer, since setClock has already replaced clock_ by now.
  if (timer_ != 0 && timersClock_ != nullptr) timersClock_->timers().cancel(timer_);
  timer_ = 0;
  timersClock_ = nullptr;
}

void ControlDelay::restart() {
  // Properties set while the item is still being created start nothing; componentComplete starts
  // the first wait.
  if (!complete_) return;
  cancel();
  setElapsed(false);
  if (!running_) return;
  timersClock_ = &activeClock();
  QPointer<ControlDelay> self(this);
  timer_ = timersClock_->timers().startAfter(TaskSleepDuration::of(seconds_), [self] {
    if (!self) return;
    // Cleared before elapsedChanged goes out, because a handler may change the key and re-enter
    // restart.
    self->timer_ = 0;
    self->timersClock_ = nullptr;
    self->setElapsed(true);
  });
}

void ControlDelay::setElapsed(bool elapsed) {
  if (elapsed_ == elapsed) return;
  elapsed_ = elapsed;
  emit elapsedChanged();
}

}  // namespace orvin2
