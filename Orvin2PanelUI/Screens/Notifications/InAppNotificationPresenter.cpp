/*
 * Holds a pop-up back until the panel is ready for it. startIfReady() runs its body once, after
 * completion, the store and the interruptions have arrived in whatever order, and starts both a
 * timer and a refresh. When both have ended, settleWhenReady() opens the gate; from then on
 * presentPopupIfAllowed() asks the store for a pop-up, at once and after each currentChanged.
 */
#include "Orvin2PanelUI/Screens/Notifications/InAppNotificationPresenter.h"

#include <chrono>

#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Orvin2PanelUI/Screens/Notifications/InAppNotificationStore.h"
#include "Orvin2PanelUI/Screens/Notifications/LaunchInterruptions.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace orvin2 {

InAppNotificationPresenter::InAppNotificationPresenter(QObject* parent) : QObject(parent) {}

InAppNotificationPresenter::~InAppNotificationPresenter() {
  // Cancels on the clock that started the timer, since clock_ may have been replaced meanwhile.
  if (timer_ != 0 && timersClock_ != nullptr) timersClock_->timers().cancel(timer_);
}

void InAppNotificationPresenter::componentComplete() {
  complete_ = true;
  startIfReady();
}

QObject* InAppNotificationPresenter::store() const { return store_; }

void InAppNotificationPresenter::setStore(QObject* store) {
  auto* notifications = qobject_cast<InAppNotificationStore*>(store);
  // Fixed after the start, because the connections and the refresh belong to this store. An object
  // of another class casts to null and counts as no store.
  if (store_ == notifications || started_) return;
  store_ = notifications;
  emit storeChanged();
  startIfReady();
}

QObject* InAppNotificationPresenter::interruptions() const { return interruptions_; }

void InAppNotificationPresenter::setInterruptions(QObject* interruptions) {
  auto* launch = qobject_cast<LaunchInterruptions*>(interruptions);
  if (interruptions_ == launch || started_) return;
  interruptions_ = launch;
  emit interruptionsChanged();
  startIfReady();
}

QObject* InAppNotificationPresenter::clock() const { return clock_; }

void InAppNotificationPresenter::setClock(QObject* clock) {
  auto* controlClock = qobject_cast<ControlClock*>(clock);
  if (clock_ == controlClock) return;
  clock_ = controlClock;
  emit clockChanged();
}

ControlClock& InAppNotificationPresenter::activeClock() const { return clock_ ? *clock_ : ControlClock::steady(); }

void InAppNotificationPresenter::setCanPresentPopup(bool value) {
  if (canPresentPopup_ == value) return;
  canPresentPopup_ = value;
  emit canPresentPopupChanged();
  // Before the start the value is only stored, so a false that turns true in time leaves no mark
  // of onboarding.
  if (started_) handOff(value);
}

void InAppNotificationPresenter::setShowsCustomPopupsBig(bool value) {
  if (showsCustomPopupsBig_ == value) return;
  showsCustomPopupsBig_ = value;
  emit popupChanged();
}

bool InAppNotificationPresenter::showsCard() const {
  return store_ && store_->presentedPopup() && !showsPage();
}

bool InAppNotificationPresenter::showsPage() const {
  return store_ && store_->presentedPopup() && showsCustomPopupsBig_ && store_->presentedPopup()->custom() != nullptr;
}

void InAppNotificationPresenter::startIfReady() {
  if (started_ || !complete_ || !store_ || !interruptions_) return;
  // Set before the signals and calls below, so a setter reached from one of them can't start a
  // second time.
  started_ = true;
  connect(store_, &InAppNotificationStore::currentChanged, this, &InAppNotificationPresenter::presentPopupIfAllowed);
  connect(store_, &InAppNotificationStore::presentedPopupChanged, this, &InAppNotificationPresenter::popupDidChange);
  handOff(canPresentPopup_);
  emit popupChanged();
  timersClock_ = &activeClock();
  QPointer<InAppNotificationPresenter> self(this);
  timer_ = timersClock_->timers().startAfter(std::chrono::milliseconds(kSettleMilliseconds), [self] {
    if (!self) return;
    // The timer has fired, so the destructor has nothing left to cancel.
    self->timer_ = 0;
    self->sleptOut_ = true;
    self->settleWhenReady();
  });
  // The pointers are parameters, not captures: a coroutine copies its parameters into its frame,
  // while captures would die with this temporary lambda at the first suspension.
  [](QPointer<InAppNotificationPresenter> self, QPointer<InAppNotificationStore> store) -> QCoro::Task<void> {
    co_await store->refresh(InAppNotificationStore::RefreshReason::appeared);
    // The presenter may be gone after the wait. A failed refresh arrives here as well, so an error
    // does not keep the panel from settling.
    if (!self) co_return;
    self->refreshed_ = true;
    self->settleWhenReady();
  }(self, store_);
}

void InAppNotificationPresenter::handOff(bool canPresent) {
  // One false after the start blocks new pop-ups from this presenter for good, even when true
  // follows.
  if (!canPresent) onboardingRanThisSession_ = true;
  if (interruptions_) interruptions_->handOff(canPresent);
}

void InAppNotificationPresenter::settleWhenReady() {
  // The later of timer and refresh gets through: a 400 ms refresh settles at 1150 ms, a 3 s
  // refresh at 3 s.
  if (hasSettled_ || !sleptOut_ || !refreshed_) return;
  hasSettled_ = true;
  emit hasSettledChanged();
  presentPopupIfAllowed();
}

void InAppNotificationPresenter::presentPopupIfAllowed() {
  if (!hasSettled_ || !canPresentPopup_ || onboardingRanThisSession_ || !store_) return;
  if (interruptions_ && !interruptions_->allowsNotificationPopup()) return;
  store_->presentPopupIfDue();
}

void InAppNotificationPresenter::popupDidChange() {
  // Dismissal lands here too, with no pop-up present; only an opening is reported.
  if (store_ && store_->presentedPopup() && interruptions_) interruptions_->notificationPopupShown();
  emit popupChanged();
}

void InAppNotificationPresenter::becameActive() {
  if (store_) store_->refresh(InAppNotificationStore::RefreshReason::becameActive);
}

}  // namespace orvin2
