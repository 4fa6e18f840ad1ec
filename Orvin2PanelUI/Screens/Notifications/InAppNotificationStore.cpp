/*
 * Keeps the notifications last fetched and derives the bell's list, the unread mark and the pop-up
 * from them. refresh() fetches on a worker, normalizes the answer into received_ and calls
 * publish(), which rebuilds the rows and announces a changed newest notification; dismiss() ends
 * in publish() too. Removals never edit received_: notifications() and current() filter it by
 * dismissedIDs_ at each call. The removed, seen and popped numbers are read from the defaults at
 * construction and written back as they change.
 */
#include "Orvin2PanelUI/Screens/Notifications/InAppNotificationStore.h"

#include <algorithm>
#include <utility>

#include <QPointer>
#include <QtConcurrent/QtConcurrent>

#include <QCoro/QCoroFuture>

#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Orvin2PanelUI/Navigation/PanelLinks.h"
#include "Orvin2PanelUI/Navigation/PanelToolbarRules.h"
#include "Orvin2PanelUI/Screens/Notifications/NotificationPage.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Defaults/Defaults.h"

namespace orvin2 {

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }
QString text(const std::optional<std::string>& value) { return value ? text(*value) : QString(); }

// Listed by the bell: standard notifications always, custom pages only with a title.
bool isListed(const InAppNotification& notification) {
  const InAppNotification::Custom* custom = notification.custom();
  return custom == nullptr || (custom->title && !custom->title->empty());
}

}  // namespace

InAppNotificationStore::InAppNotificationStore(Fetch fetch, platform::Defaults& defaults, const platform::Clock& clock,
                                               OpenPage openPage, QObject* parent)
    : QObject(parent),
      fetch_(std::move(fetch)),
      defaults_(defaults),
      clock_(clock),
      openPage_(std::move(openPage)),
      dismissedIDs_(restoredDismissals(defaults.object(kDismissedKey))),
      lastSeenID_(defaults.integer(kLastSeenKey)),
      lastPoppedID_(defaults.integer(kLastPoppedKey)) {
  // Runs at every construction, so a key still read above must not be listed among the retired
  // ones.
  for (const std::string_view key : kRetiredKeys) defaults_.remove(key);
}

InAppNotificationStore::~InAppNotificationStore() = default;

// All or nothing: [4, "x", 9] restores no removals, not 4 and 9. A missing entry returns quietly,
// an unusable one is logged.
std::set<std::int64_t> InAppNotificationStore::restoredDismissals(const std::optional<platform::Value>& stored) {
  if (!stored) return {};
  std::set<std::int64_t> ids;
  const platform::Array* numbers = stored->arrayIf();
  for (std::size_t i = 0; numbers != nullptr && i < numbers->size(); ++i) {
    const std::optional<std::int64_t> id = (*numbers)[i].asInt64();
    if (!id) {
      // Null marks the list as bad, so a stored value that is no array and an array with a bad
      // element end in the same branch below.
      numbers = nullptr;
      break;
    }
    ids.insert(*id);
  }
  if (numbers == nullptr) {
    // Left as it is: the next removal writes it anew.
    Log::general().notice("notifications: the stored removals are not a list of numbers; none restored");
    return {};
  }
  return ids;
}

std::vector<InAppNotification> InAppNotificationStore::normalized(std::vector<InAppNotification> fetched) {
  // The loop below needs descending order. Ids 5, 9, 5 become 9, 5, 5, and the second 5 is
  // dropped; as the sort is stable, the one fetched first stays.
  std::stable_sort(fetched.begin(), fetched.end(), [](const auto& a, const auto& b) { return a.id > b.id; });
  std::vector<InAppNotification> kept;
  for (InAppNotification& notification : fetched) {
    // Counts what was kept, not what was read, so duplicates take no places and the lowest numbers
    // are the ones cut off.
    if (kept.size() == kKept) break;
    if (!kept.empty() && kept.back().id == notification.id) continue;  // sorted: equal numbers are adjacent
    kept.push_back(std::move(notification));
  }
  return kept;
}

std::vector<InAppNotification> InAppNotificationStore::notifications() const {
  std::vector<InAppNotification> visible;
  for (const InAppNotification& notification : received_) {
    if (dismissedIDs_.count(notification.id) == 0) visible.push_back(notification);
  }
  return visible;
}

// Gives the first entry of notifications() without copying the rest. A page without a title counts
// here, although the bell does not list it.
std::optional<InAppNotification> InAppNotificationStore::current() const {
  for (const InAppNotification& notification : received_) {
    if (dismissedIDs_.count(notification.id) == 0) return notification;
  }
  return std::nullopt;
}

bool InAppNotificationStore::hasUnread() const {
  const std::optional<InAppNotification> newest = current();
  // With nothing visible the newest number counts as 0. If 12 was seen and 15 arrives, 12 < 15
  // means unread.
  return lastSeenID_ < (newest ? newest->id : 0);
}

QCoro::Task<void> InAppNotificationStore::refresh(RefreshReason reason) {
  // A second call returns at once; it does not wait for the refresh already running.
  if (isRefreshing_) co_return;
  // A clock set back counts as too soon as well.
  if (reason == RefreshReason::becameActive && lastRefresh_ && clock_.systemNow() < *lastRefresh_ + kThrottle) {
    co_return;
  }
  isRefreshing_ = true;
  QPointer<InAppNotificationStore> self(this);
  // The task is made apart from the co_await: g++ 12 destroys a temporary of a co_await's
  // expression twice (the copy of the fetch a lambda captured there), which crashed here.
  QFuture<InAppNotificationsService::Result> fetching = QtConcurrent::run(&panelWorkers(), fetch_);
  const InAppNotificationsService::Result result = co_await fetching;
  // The store may have been destroyed during the wait, so this test comes before any member is
  // touched.
  if (!self) co_return;
  // Cleared before the result is looked at, so a failure also lets the next refresh in.
  isRefreshing_ = false;
  if (const auto* failure = std::get_if<InAppNotificationsError>(&result)) {
    Log::network().notice("notifications: keeping what is on screen after {}", failure->description());
    co_return;
  }
  // Set on success only, so a failed fetch does not throttle the next attempt. An unchanged answer
  // still counts as a refresh.
  lastRefresh_ = clock_.systemNow();
  std::vector<InAppNotification> fresh = normalized(std::get<std::vector<InAppNotification>>(result));
  // The comparison covers every field, so an edited text under the same id is published while an
  // identical answer emits nothing.
  if (fresh == received_) co_return;
  received_ = std::move(fresh);
  publish();
}

void InAppNotificationStore::markSeen() {
  const std::optional<InAppNotification> newest = current();
  // The seen number only rises. If 15 was seen and then removed, the newest may be 12; 15 >= 12
  // returns and 15 stays.
  if (!newest || lastSeenID_ >= newest->id) return;
  lastSeenID_ = newest->id;
  defaults_.set(kLastSeenKey, platform::Value(lastSeenID_));
  emit changed();
}

void InAppNotificationStore::presentPopupIfDue() {
  if (presentedPopup_) return;
  // A pop-up has to be newer than both marks: with 10 seen and 12 popped, 11 stays closed and 13
  // may open.
  const std::int64_t above = std::max(lastSeenID_, lastPoppedID_);
  for (const InAppNotification& notification : notifications()) {
    if (notification.delivery != InAppNotification::Delivery::popup || notification.id <= above) continue;
    // A copy, so the open pop-up outlasts a refresh or a removal that takes it out of the list.
    presentedPopup_ = notification;
    // Recorded on opening, not on closing, so it does not open again after a restart. If 13 and 11
    // are both due, 13 opens and 11 then lies below the mark.
    lastPoppedID_ = notification.id;
    defaults_.set(kLastPoppedKey, platform::Value(lastPoppedID_));
    emit presentedPopupChanged();
    return;
  }
}

void InAppNotificationStore::dismissPopup() {
  if (!presentedPopup_) return;
  presentedPopup_.reset();
  emit presentedPopupChanged();
}

void InAppNotificationStore::dismiss(qlonglong id) {
  // insert() reports false for a number already removed, so a repeated call writes and signals
  // nothing.
  if (!dismissedIDs_.insert(id).second) return;
  // Only numbers the feed still sends are kept; the others stay removed for this session alone.
  platform::Array stored;
  // With 4 and 9 removed and only 9 still received, [9] is stored while dismissedIDs_ keeps both.
  for (const std::int64_t removed : dismissedIDs_) {
    const auto sameNumber = [removed](const InAppNotification& n) { return n.id == removed; };
    if (std::any_of(received_.begin(), received_.end(), sameNumber)) stored.emplace_back(removed);
  }
  defaults_.set(kDismissedKey, platform::Value(std::move(stored)));
  publish();
}

void InAppNotificationStore::openLink(const QString& address) {
  // Runs for links from anywhere, and does nothing when no pop-up is open.
  dismissPopup();
  PanelLinks::open(address.toStdString(), [this](std::string_view link) {
    if (openPage_) openPage_(std::string(link));
  });
}

void InAppNotificationStore::publish() {
  std::vector<NotificationListRow> rows;
  for (const InAppNotification& notification : notifications()) {
    if (isListed(notification)) rows.push_back({notification.id, presentation(notification)});
  }
  // The rows are in place before either signal goes out, so a slot that reads the list finds the
  // new state.
  listed_.apply(std::move(rows));
  emit changed();
  std::optional<InAppNotification> newest = current();
  // Compares whole values: a new title under the same id is announced, a change further down the
  // list is not.
  if (newest == announcedCurrent_) return;
  // Stored before the signal, because currentPresentation() reads it and a slot may ask for it at
  // once.
  announcedCurrent_ = std::move(newest);
  emit currentChanged();
}

QString InAppNotificationStore::bellLabel() const {
  const std::string_view label = PanelToolbarRules::bellHelp(hasUnread());
  // A string_view need not end in a null character, so its size is passed along.
  return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

QVariantMap InAppNotificationStore::currentPresentation() const {
  return announcedCurrent_ ? presentation(*announcedCurrent_) : QVariantMap();
}

QVariantMap InAppNotificationStore::popupPresentation() const {
  return presentedPopup_ ? presentation(*presentedPopup_) : QVariantMap();
}

// Both kinds fill title, hasCallToAction, listBody and rowHelp, so a list row can read either one
// the same way. The body and cta keys exist for standard notifications only, the page's text and
// size for custom ones only; check "kind" before reading those.
QVariantMap InAppNotificationStore::presentation(const InAppNotification& notification) {
  QVariantMap values{{"notificationId", QVariant::fromValue<qlonglong>(notification.id)},
                     {"delivery", text(std::string(rawValue(notification.delivery)))}};
  const QString title = text(notification.listTitle());
  values.insert("listTitle", title);
  if (const InAppNotification::Standard* standard = notification.standard()) {
    values.insert({{"kind", "standard"},
                   {"title", text(standard->title)},
                   {"body", text(standard->body)},
                   {"hasCallToAction", standard->hasCallToAction()},
                   {"ctaTitle", text(standard->callToActionTitle)},
                   {"ctaURL", text(standard->callToActionURL)},
                   {"listBody", text(standard->body)},
                   {"rowHelp", text(standard->body)}});
    return values;
  }
  const InAppNotification::Custom& custom = *notification.custom();
  // An untitled page still gets a help text, "Open the notification"; one titled "News" gets "Open
  // News".
  values.insert({{"kind", "custom"},
                 {"title", title},
                 {"summary", text(custom.summary)},
                 {"format", text(std::string(rawValue(custom.format)))},
                 {"pageText", text(NotificationPage::html(custom))},
                 {"width", custom.width},
                 {"height", custom.height},
                 {"clickURL", text(custom.clickURL)},
                 {"hasCallToAction", false},
                 {"listBody", text(custom.summary)},
                 {"rowHelp", "Open " + (title.isEmpty() ? QStringLiteral("the notification") : title)}});
  return values;
}

}  // namespace orvin2
