// InAppNotificationPresenter: brings a due notification forward on its own, once per panel root.
// The root view makes one and lays the pop-up card (NotificationPopupOverlay) over its column while
// `showsCard`, and the full-page sheet (NotificationPageSheet) while `showsPage`: custom pages open
// as the sheet when `showsCustomPopupsBig`, everything else as the card. Both follow the store's
// pop-up alone, whatever the gate below says, so a pop-up left open under a closed panel shows at
// once in the next.
//
// It decides when the store may start a pop-up: only after the panel settled (1.15 s after the
// store was handed over, and never before the first refresh ended), while no first-run flow has the
// user (`canPresentPopup`), never on a root where such a flow was up at any moment, never after an
// update prompt; then at the end of the start-up and whenever the newest notification changes. It
// refreshes the store as it starts and whenever becameActive() is called, and keeps the process's
// launch interruptions told of the onboarding and of a pop-up shown. It never marks anything seen.
//
// The 1.15 s wait runs on `clock` (the panel's ControlClock; the steady one when none is given).
// GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace orvin2 {

class ControlClock;
class InAppNotificationStore;
class LaunchInterruptions;

class InAppNotificationPresenter : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // The process's InAppNotificationStore and LaunchInterruptions; the presenter starts once both
  // are given and the item is complete.
  Q_PROPERTY(QObject* store READ store WRITE setStore NOTIFY storeChanged)
  Q_PROPERTY(QObject* interruptions READ interruptions WRITE setInterruptions NOTIFY interruptionsChanged)
  Q_PROPERTY(QObject* clock READ clock WRITE setClock NOTIFY clockChanged)
  Q_PROPERTY(bool canPresentPopup READ canPresentPopup WRITE setCanPresentPopup NOTIFY canPresentPopupChanged)
  Q_PROPERTY(bool showsCustomPopupsBig READ showsCustomPopupsBig WRITE setShowsCustomPopupsBig NOTIFY popupChanged)
  Q_PROPERTY(bool hasSettled READ hasSettled NOTIFY hasSettledChanged)
  Q_PROPERTY(bool showsCard READ showsCard NOTIFY popupChanged)
  Q_PROPERTY(bool showsPage READ showsPage NOTIFY popupChanged)

 public:
  static constexpr std::int64_t kSettleMilliseconds = 1150;

  explicit InAppNotificationPresenter(QObject* parent = nullptr);
  ~InAppNotificationPresenter() override;

  void classBegin() override {}
  void componentComplete() override;

  QObject* store() const;
  void setStore(QObject* store);
  QObject* interruptions() const;
  void setInterruptions(QObject* interruptions);
  QObject* clock() const;
  void setClock(QObject* clock);
  bool canPresentPopup() const { return canPresentPopup_; }
  void setCanPresentPopup(bool value);
  bool showsCustomPopupsBig() const { return showsCustomPopupsBig_; }
  void setShowsCustomPopupsBig(bool value);
  bool hasSettled() const { return hasSettled_; }
  bool showsCard() const;
  bool showsPage() const;

  // The host application became the active one: the store refreshes, throttled.
  Q_INVOKABLE void becameActive();

 signals:
  void storeChanged();
  void interruptionsChanged();
  void clockChanged();
  void canPresentPopupChanged();
  void hasSettledChanged();
  void popupChanged();

 private:
  void startIfReady();
  void handOff(bool canPresent);
  void settleWhenReady();
  void presentPopupIfAllowed();
  void popupDidChange();
  ControlClock& activeClock() const;

  QPointer<InAppNotificationStore> store_;
  QPointer<LaunchInterruptions> interruptions_;
  QPointer<ControlClock> clock_;
  QPointer<ControlClock> timersClock_;
  std::uint64_t timer_ = 0;
  bool complete_ = false;
  bool started_ = false;
  bool sleptOut_ = false;
  bool refreshed_ = false;
  bool hasSettled_ = false;
  bool onboardingRanThisSession_ = false;
  bool canPresentPopup_ = false;
  bool showsCustomPopupsBig_ = true;
};

}  // namespace orvin2
