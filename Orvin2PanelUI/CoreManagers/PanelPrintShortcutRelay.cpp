#include "Orvin2PanelUI/CoreManagers/PanelPrintShortcutRelay.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <optional>
#include <utility>

#include "Platform/Logging/Logger.h"

namespace orvin2 {
namespace {

// Said once per process: every panel makes a relay each time it enters a window, and without a bus
// each of them would say the same.
void noteNoSessionBus() {
  static bool noted = false;
  if (std::exchange(noted, true)) return;
  static const platform::Logger logger("com.varda.Orvin2", "general");
  logger.notice(PanelPrintShortcutRelay::kNoSessionBusNote);
}

// The request ids some relay of this process claimed in the last claim lifetime. GUI thread only.
QSet<QString>& claimedRequests() {
  static QSet<QString> claimed;
  return claimed;
}

// The first argument as text, the request id; none when it is anything else.
std::optional<QString> requestIdOf(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  if (arguments.isEmpty() || arguments.first().metaType().id() != QMetaType::QString) return std::nullopt;
  return arguments.first().toString();
}

// The second argument as text: the claimant a commit names; none when it is anything else.
std::optional<QString> claimantOf(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  if (arguments.size() < 2 || arguments.at(1).metaType().id() != QMetaType::QString) return std::nullopt;
  return arguments.at(1).toString();
}

// The text under "action" of the second argument (a dictionary); none when missing or not text.
std::optional<QString> actionTextOf(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  if (arguments.size() < 2) return std::nullopt;
  QVariantMap userInfo;
  const QVariant& second = arguments.at(1);
  if (second.canConvert<QDBusArgument>()) {
    const auto argument = second.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a{sv}")) return std::nullopt;
    argument >> userInfo;
  } else if (second.metaType().id() == QMetaType::QVariantMap) {
    userInfo = second.toMap();
  } else {
    return std::nullopt;
  }
  QVariant action = userInfo.value(QStringLiteral("action"));
  if (action.canConvert<QDBusVariant>() && action.metaType() == QMetaType::fromType<QDBusVariant>()) {
    action = action.value<QDBusVariant>().variant();
  }
  if (action.metaType().id() != QMetaType::QString) return std::nullopt;
  return action.toString();
}

void scheduleWithTimer(std::chrono::milliseconds after, std::function<void()> expire) {
  QTimer::singleShot(after, QCoreApplication::instance(), std::move(expire));
}

}  // namespace

PanelPrintShortcutRelay::PanelPrintShortcutRelay(std::function<bool()> accept,
                                                 std::function<void(PrintShortcutAction)> perform,
                                                 ScheduleExpiry scheduleExpiry, QObject* parent)
    : QObject(parent),
      accept_(std::move(accept)),
      perform_(std::move(perform)),
      scheduleExpiry_(scheduleExpiry ? std::move(scheduleExpiry) : ScheduleExpiry(scheduleWithTimer)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    noteNoSessionBus();
    return;
  }
  const bool query = bus.connect(QString(), kPath, kInterface, kQuery, this, SLOT(queried(QDBusMessage)));
  const bool commit = bus.connect(QString(), kPath, kInterface, kCommit, this, SLOT(committed(QDBusMessage)));
  listening_ = query && commit;
  if (!listening_) stop();
}

PanelPrintShortcutRelay::~PanelPrintShortcutRelay() { stop(); }

void PanelPrintShortcutRelay::stop() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    bus.disconnect(QString(), kPath, kInterface, kQuery, this, SLOT(queried(QDBusMessage)));
    bus.disconnect(QString(), kPath, kInterface, kCommit, this, SLOT(committed(QDBusMessage)));
  }
  listening_ = false;
  claims_.clear();
}

void PanelPrintShortcutRelay::queried(const QDBusMessage& message) {
  if (!listening_) return;
  const std::optional<QString> request = requestIdOf(message);
  const std::optional<QString> actionText = actionTextOf(message);
  if (!request || !actionText) return;
  const auto action = platform::fromRawValue<PrintShortcutAction>(actionText->toStdString());
  if (!action || !accept_ || !accept_()) return;
  // One claim per process and request, whichever relay of the process asks first.
  if (claimedRequests().contains(*request)) return;
  claimedRequests().insert(*request);
  // Recorded before the reply goes out, so a commit answering the reply always finds it.
  claims_[*request] = *action;
  QDBusMessage reply = QDBusMessage::createSignal(kPath, kInterface, kReply);
  reply << *request << QDBusConnection::sessionBus().baseService();
  QDBusConnection::sessionBus().send(reply);
  scheduleExpiry_(kClaimLifetime, [self = QPointer(this), id = *request] {
    if (self) self->claims_.erase(id);
    claimedRequests().remove(id);
  });
}

void PanelPrintShortcutRelay::committed(const QDBusMessage& message) {
  if (!listening_) return;
  const std::optional<QString> request = requestIdOf(message);
  if (!request) return;
  const auto claim = claims_.find(*request);
  if (claim == claims_.end()) return;
  const PrintShortcutAction action = claim->second;
  claims_.erase(claim);
  // Only the claimant the sender picked performs; the commit ends every other claim.
  if (claimantOf(message) != QDBusConnection::sessionBus().baseService()) return;
  if (perform_) perform_(action);
}

}  // namespace orvin2
