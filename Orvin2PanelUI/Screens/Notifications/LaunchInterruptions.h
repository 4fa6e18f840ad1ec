// LaunchInterruptions: the process's record of what wants the user's attention as a panel session
// starts (the onboarding with its first-run welcome, the update prompt, a notification pop-up), so
// that they keep out of each other's way. One per process, made by the composition root and shared
// by every panel: flags once set hold for the rest of the process.
//
// The notification presenter is its only user: it reports the onboarding coming and going and a
// pop-up shown, and asks whether a pop-up may start. Nothing in this system records an update
// prompt or defers a background update check, so with the starting values neither holds a pop-up
// back. GUI thread only, no locks.
#pragma once

#include <functional>

#include <QObject>

namespace orvin2 {

// A QObject only so that the views can hand it to their presenter; its state is plain members.
class LaunchInterruptions final : public QObject {
  Q_OBJECT

 public:
  explicit LaunchInterruptions(QObject* parent = nullptr) : QObject(parent) {}

  // The onboarding or the welcome is in front: pop-ups wait.
  bool isOnboardingUp = false;
  bool hasShownUpdatePrompt = false;
  bool hasShownNotificationPopup = false;
  bool hasDeferredBackgroundUpdateCheck = false;
  // Runs the update check that waited for the onboarding; stays installed after it ran.
  std::function<void()> onBackgroundUpdateCheckAllowed;

  // A presenter saw whether a first-run flow has the user (`canPresentPopup` false) as it came on
  // screen or when that changed. Once the flow is gone, a deferred update check runs, once, unless a
  // notification popped up meanwhile.
  void handOff(bool canPresentPopup);
  // The notification store's pop-up became a notification.
  void notificationPopupShown() { hasShownNotificationPopup = true; }
  // The update prompt goes first: no notification pops up after it.
  bool allowsNotificationPopup() const { return !hasShownUpdatePrompt; }
};

}  // namespace orvin2
