// InAppNotificationStore: the panel's one source of truth for in-app notifications. One per
// process, made by the composition root and shared by every panel, so the unread dot, the pop-up
// and the user's removals outlive a closed panel.
//
// It holds the notifications of the last successful refresh (newest first, unique numbers, at
// most ten) and derives what the bell and the pop-up need: the visible list (without the removed
// ones), whether one above the last seen number is visible, which pop-up is due. The user's own
// state survives launches in the product suite: the highest number seen, the last popped up, the
// removed ones (ascending, only those the feed still sends). The feed itself is never stored.
//
// refresh() asks the feed (through `Fetch`, off the GUI thread) unless a refresh is in flight;
// when the application merely became active, also unless the last success ended less than 900 s
// ago on the clock's wall time (a clock set back waits too). A failure is logged ("notifications:
// keeping what is on screen after <error>") and keeps everything; an equal answer announces
// nothing. A notification pops up at most once (presentPopupIfDue records it); one delivered to
// the bell never pops up.
//
// GUI thread only; the clock and the defaults must outlive the store.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include "Orvin2PanelUI/Screens/Notifications/InAppNotification.h"
#include "Orvin2PanelUI/Screens/Notifications/InAppNotificationsService.h"
#include "Orvin2PanelUI/Screens/Notifications/NotificationListModel.h"
#include "Platform/Coding/Value.h"
#include "Platform/Concurrency/Clock.h"

namespace platform {
class Defaults;
}

namespace orvin2 {

class InAppNotificationStore final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool hasUnread READ hasUnread NOTIFY changed)
  // The bell's spoken label: "What's new", with ", unread" while hasUnread.
  Q_PROPERTY(QString bellLabel READ bellLabel NOTIFY changed)
  Q_PROPERTY(qlonglong lastSeenID READ lastSeenID NOTIFY changed)
  // The newest visible notification (presentation()), empty when there is none.
  Q_PROPERTY(QVariantMap current READ currentPresentation NOTIFY currentChanged)
  Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY currentChanged)
  // What the bell lists: the visible notifications but custom pages without a title.
  Q_PROPERTY(QObject* listed READ listedModel CONSTANT)
  // The notification now shown as a pop-up (presentation()), empty when none.
  Q_PROPERTY(QVariantMap presentedPopup READ popupPresentation NOTIFY presentedPopupChanged)
  Q_PROPERTY(bool hasPresentedPopup READ hasPresentedPopup NOTIFY presentedPopupChanged)

 public:
  enum class RefreshReason { appeared, becameActive };

  static constexpr auto kThrottle = std::chrono::seconds(900);
  static constexpr std::size_t kKept = 10;
  static constexpr std::string_view kLastSeenKey = "Orvin2.notifications.lastSeenID";
  static constexpr std::string_view kLastPoppedKey = "Orvin2.notifications.lastPoppedID";
  static constexpr std::string_view kDismissedKey = "Orvin2.notifications.dismissed";
  // Keys of earlier versions, removed whenever a store is made.
  static constexpr std::string_view kRetiredKeys[] = {"Orvin2.notifications.recent", "Orvin2.notifications.last"};

  // Blocks its (worker) thread for one fetch of the feed.
  using Fetch = std::function<InAppNotificationsService::Result()>;
  // Opens a page in the user's browser; it decides which addresses it opens at all.
  using OpenPage = std::function<void(const std::string& address)>;

  // Restores the user's state from `defaults` and removes the retired keys; asks nothing yet.
  InAppNotificationStore(Fetch fetch, platform::Defaults& defaults, const platform::Clock& clock,
                         OpenPage openPage = {}, QObject* parent = nullptr);
  ~InAppNotificationStore() override;

  const std::set<std::int64_t>& dismissedIDs() const { return dismissedIDs_; }
  // The last refresh's notifications without the removed ones, in their order.
  std::vector<InAppNotification> notifications() const;
  std::optional<InAppNotification> current() const;
  bool hasUnread() const;
  qlonglong lastSeenID() const { return lastSeenID_; }
  std::int64_t lastPoppedID() const { return lastPoppedID_; }
  const std::optional<InAppNotification>& presentedPopup() const { return presentedPopup_; }

  // Returns at once when a refresh runs; never fails.
  QCoro::Task<void> refresh(RefreshReason reason);
  // The bell opened its list: everything visible counts as seen (lastSeenID never goes down).
  Q_INVOKABLE void markSeen();
  // Pops up the due notification, unless one is shown: the newest visible popup-delivery one above
  // both the last seen and the last popped-up number.
  Q_INVOKABLE void presentPopupIfDue();
  Q_INVOKABLE void dismissPopup();
  // Removes notification `id` from the list for good.
  Q_INVOKABLE void dismiss(qlonglong id);
  // The notification views' way out to a page: the pop-up goes, then `address` opens in the
  // browser when it is a web page over https (any other scheme is refused and logged).
  Q_INVOKABLE void openLink(const QString& address);

  // What a refresh keeps of a fetched list: sorted newest first (stably), the first of equal
  // numbers, at most kKept.
  static std::vector<InAppNotification> normalized(std::vector<InAppNotification> fetched);
  // The removed numbers kept under kDismissedKey: an array of integers only, else none at all.
  static std::set<std::int64_t> restoredDismissals(const std::optional<platform::Value>& stored);
  // What the views show of a notification, by key: "notificationId", "delivery", "kind"
  // ("standard" or "custom"), "title", "body", "hasCallToAction", "ctaTitle", "ctaURL" (standard),
  // "format", "pageText", "width", "height", "clickURL", "summary" (custom), and the list row's
  // "listTitle", "listBody" and "rowHelp".
  static QVariantMap presentation(const InAppNotification& notification);

 signals:
  // The visible list, its unread state or the last seen number changed.
  void changed();
  // The newest visible notification changed (by value).
  void currentChanged();
  void presentedPopupChanged();

 private:
  QVariantMap currentPresentation() const;
  QString bellLabel() const;
  bool hasCurrent() const { return current().has_value(); }
  QObject* listedModel() { return &listed_; }
  QVariantMap popupPresentation() const;
  bool hasPresentedPopup() const { return presentedPopup_.has_value(); }
  // After any change of the visible list: the bell's rows and the announcements.
  void publish();

  Fetch fetch_;
  platform::Defaults& defaults_;
  const platform::Clock& clock_;
  OpenPage openPage_;
  std::vector<InAppNotification> received_;
  std::set<std::int64_t> dismissedIDs_;
  std::optional<InAppNotification> presentedPopup_;
  std::int64_t lastSeenID_ = 0;
  std::int64_t lastPoppedID_ = 0;
  std::optional<platform::Clock::WallTime> lastRefresh_;
  bool isRefreshing_ = false;
  std::optional<InAppNotification> announcedCurrent_;
  NotificationListModel listed_;
};

}  // namespace orvin2
