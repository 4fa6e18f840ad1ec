// The print-shortcut relay over a real session bus, and the shortcuts pane taking part in it. The
// program runs these under dbus-run-session (ORVIN_DBUS_TESTS set); elsewhere they skip. A sender on
// a bus connection of its own queries and commits as another process would, and hears the replies.
//
// Messages from one connection reach another in order, so once the relay has answered (or been
// asked about) a later query, every earlier query has been handled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QTest>
#include <QVariantMap>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "Orvin2PanelUI/CoreManagers/PanelPrintShortcutRelay.h"
#include "Orvin2PanelUI/Models/Settings/PrintShortcutBindings.h"
#include "Orvin2PanelUI/Navigation/EditorKeyBindingsSetting.h"
#include "Orvin2PanelUI/Screens/Settings/ShortcutsPaneModel.h"
#include "OrvinEditorEngine/Models/KeyShortcut.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {

using Relay = PanelPrintShortcutRelay;

class RelaySender final : public QObject {
  Q_OBJECT

 public:
  // A connection of its own per sender, as another process would have.
  RelaySender()
      : name_(QStringLiteral("orvin-relay-test-sender-%1").arg(++senders_)),
        bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_)) {
    bus_.connect(QString(), Relay::kPath, Relay::kInterface, Relay::kReply, this, SLOT(replied(QDBusMessage)));
  }
  ~RelaySender() override {
    bus_.disconnect(QString(), Relay::kPath, Relay::kInterface, Relay::kReply, this, SLOT(replied(QDBusMessage)));
    QDBusConnection::disconnectFromBus(name_);
  }

  void send(const char* member, const QList<QVariant>& arguments) {
    settle();
    QDBusMessage message = QDBusMessage::createSignal(Relay::kPath, Relay::kInterface, member);
    message.setArguments(arguments);
    bus_.send(message);
  }
  void query(const QString& id, const QString& action) { send(Relay::kQuery, {id, QVariantMap{{"action", action}}}); }
  // Commits to the claimant that replied to `id` (none when nobody did).
  void commit(const QString& id) { send(Relay::kCommit, {id, claimants.value(id)}); }
  // The bus applies a connection's match rules in order with its other messages, and they are sent
  // without waiting: a blocking call on each connection makes sure every rule added so far is in
  // place before the next signal is sent.
  void settle() {
    const QDBusMessage ping = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                             "org.freedesktop.DBus", "GetId");
    bus_.call(ping);
    QDBusConnection::sessionBus().call(ping);
  }
  bool awaitReply(const QString& id) {
    return QTest::qWaitFor([&] { return replies.contains(id); }, 5000);
  }

  QStringList replies;
  // The claimant named by the latest reply to each request.
  QMap<QString, QString> claimants;

 public slots:
  void replied(const QDBusMessage& message) {
    const QString id = message.arguments().value(0).toString();
    replies << id;
    claimants[id] = message.arguments().value(1).toString();
  }

 private:
  static inline int senders_ = 0;
  QString name_;
  QDBusConnection bus_;
};

namespace {

bool busTestsEnabled() { return std::getenv("ORVIN_DBUS_TESTS") != nullptr; }

class PrintShortcutRelayTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!busTestsEnabled()) GTEST_SKIP() << "the relay tests run only under dbus-run-session (ORVIN_DBUS_TESTS)";
    sender = std::make_unique<RelaySender>();
  }

  // A relay that accepts while `accepting` holds, counting the questions, and records what it
  // performs; its expiries wait in `expiries` until the test fires them.
  struct Owner {
    bool accepting = true;
    int asked = 0;
    std::vector<PrintShortcutAction> performed;
    std::unique_ptr<Relay> relay;
  };
  std::unique_ptr<Owner> owner(std::vector<std::function<void()>>& expiries) {
    auto made = std::make_unique<Owner>();
    Owner* raw = made.get();
    made->relay = std::make_unique<Relay>(
        [raw] {
          ++raw->asked;
          return raw->accepting;
        },
        [raw](PrintShortcutAction action) { raw->performed.push_back(action); },
        [&expiries](std::chrono::milliseconds after, std::function<void()> expire) {
          EXPECT_EQ(after, Relay::kClaimLifetime);
          expiries.push_back(std::move(expire));
        });
    EXPECT_TRUE(made->relay->isListening());
    return made;
  }
  static void fire(std::vector<std::function<void()>>& expiries) {
    for (auto& expire : std::exchange(expiries, {})) expire();
  }

  std::unique_ptr<RelaySender> sender;
  std::vector<std::function<void()>> expiries;
};

TEST_F(PrintShortcutRelayTest, AQueryNotShapedAsARequestIsDroppedBeforeTheOwnerIsAsked) {
  auto first = owner(expiries);
  sender->send(Relay::kQuery, {7, QVariantMap{{"action", "fullMix"}}});
  sender->send(Relay::kQuery, {QString("no user info")});
  sender->send(Relay::kQuery, {QString("not text"), QVariantMap{{"action", 5}}});
  sender->send(Relay::kQuery, {QString("unknown"), QVariantMap{{"action", "printEverything"}}});
  sender->query("good", "fullMix");
  ASSERT_TRUE(sender->awaitReply("good"));
  EXPECT_EQ(first->asked, 1);
  EXPECT_EQ(sender->replies, QStringList{"good"});
}

TEST_F(PrintShortcutRelayTest, OneProcessClaimsARequestOnceAndOnlyTheClaimantPerformsWhatItClaimedOnce) {
  auto first = owner(expiries);
  auto second = owner(expiries);
  sender->query("r1", "soloSelection");
  ASSERT_TRUE(sender->awaitReply("r1"));
  // The reply names this process's connection. Committed to it, repeated, and for a request
  // nobody claimed.
  EXPECT_EQ(sender->claimants.value("r1"), QDBusConnection::sessionBus().baseService());
  sender->commit("r1");
  sender->commit("r1");
  sender->commit("nobody");
  sender->query("sync", "fullMix");
  ASSERT_TRUE(sender->awaitReply("sync"));
  EXPECT_EQ(sender->replies, (QStringList{"r1", "sync"})) << "one reply per request from the process";
  // Whichever relay handled the query first claimed it; it alone performs, once.
  const auto performedByEither = [&] {
    std::vector<PrintShortcutAction> all = first->performed;
    all.insert(all.end(), second->performed.begin(), second->performed.end());
    return all;
  };
  EXPECT_EQ(performedByEither(), std::vector{PrintShortcutAction::soloSelection});

  // The same id again while its reservation lasts: no claim, even though r1 was committed.
  sender->query("r1", "muteSelection");
  sender->query("sync 2", "fullMix");
  ASSERT_TRUE(sender->awaitReply("sync 2"));
  EXPECT_EQ(sender->replies.count("r1"), 1);

  // Once the reservations lapse the id is new again; a claim that lapsed performs nothing.
  fire(expiries);
  sender->query("r1", "muteSelection");
  ASSERT_TRUE(QTest::qWaitFor([&] { return sender->replies.count("r1") == 2; }, 5000));
  fire(expiries);
  sender->commit("r1");
  sender->query("sync 3", "fullMix");
  ASSERT_TRUE(sender->awaitReply("sync 3"));
  EXPECT_EQ(performedByEither(), std::vector{PrintShortcutAction::soloSelection});
}

// A commit picks one claimant: every other claim ends there and performs nothing, and a commit
// that names no claimant (another action in its user info, say) performs nothing either.
TEST_F(PrintShortcutRelayTest, ACommitToAnotherClaimantOrToNoneEndsTheClaimWithoutPrinting) {
  auto first = owner(expiries);
  const std::pair<QString, QVariant> commits[] = {{"elsewhere", QString(":1.9999")},
                                                  {"unnamed", QVariantMap{{"action", "fullMix"}}}};
  for (const auto& [id, claimant] : commits) {
    sender->query(id, "soloSelection");
    ASSERT_TRUE(sender->awaitReply(id));
    sender->send(Relay::kCommit, {id, claimant});
    sender->commit(id);
  }
  sender->query("sync", "fullMix");
  ASSERT_TRUE(sender->awaitReply("sync"));
  EXPECT_TRUE(first->performed.empty());
}

TEST_F(PrintShortcutRelayTest, AStoppedRelayNeitherClaimsNorPerformsAndADecliningOneLeavesTheRequestToOthers) {
  auto first = owner(expiries);
  sender->query("held", "fullMix");
  ASSERT_TRUE(sender->awaitReply("held"));
  first->relay->stop();
  EXPECT_FALSE(first->relay->isListening());
  sender->commit("held");

  auto second = owner(expiries);
  second->accepting = false;
  auto third = owner(expiries);
  sender->query("next", "muteSelection");
  ASSERT_TRUE(sender->awaitReply("next"));
  sender->commit("next");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !third->performed.empty(); }, 5000));
  EXPECT_TRUE(first->performed.empty());
  EXPECT_EQ(first->asked, 1);
  EXPECT_TRUE(second->performed.empty());
  EXPECT_EQ(third->performed, std::vector{PrintShortcutAction::muteSelection});
}

// The shortcuts pane over the real relay, recording in a focused window.
class ShortcutsPaneRelayTest : public PrintShortcutRelayTest {
 protected:
  void SetUp() override {
    PrintShortcutRelayTest::SetUp();
    if (IsSkipped()) return;
    window.resize(200, 200);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    pane = std::make_unique<ShortcutsPaneModel>(suite);
  }
  // Relays `action` as a sender would: query, reply, commit; true once the pane took it.
  bool relay(const QString& id, const QString& action) {
    sender->query(id, action);
    if (!sender->awaitReply(id)) return false;
    const int before = changes;
    sender->commit(id);
    return QTest::qWaitFor([&] { return changes > before; }, 5000);
  }
  QString messageOf(int row) const { return pane->globalRows()[row].toMap().value("message").toString(); }

  testsupport::TemporaryFolder folder;
  platform::Defaults suite{"orvin2.relay-test", folder.path()};
  QWindow window;
  std::unique_ptr<ShortcutsPaneModel> pane;
  int changes = 0;
};

TEST_F(ShortcutsPaneRelayTest, ARelayedPrintShortcutIsRecordedFromItsCombinationWhileTheFocusedWindowRecords) {
  QObject::connect(pane.get(), &ShortcutsPaneModel::changed, [this] { ++changes; });
  EXPECT_FALSE(pane->acceptsRelayedAction()) << "nothing is recording";

  // A print row: another action's combination is refused and the recording goes on.
  pane->toggleGlobalRecording("muteSelection");
  ASSERT_TRUE(pane->acceptsRelayedAction());
  ASSERT_TRUE(relay("p1", "soloSelection"));
  EXPECT_EQ(messageOf(1), "Ctrl+Alt+C is already used by “Print selection (solo)”.");
  EXPECT_TRUE(pane->isRecording());
  EXPECT_TRUE(suite.string(PrintShortcutBindings::kDefaultsKey).value_or("").empty()) << "nothing stored";

  // An editor row takes the combination as if it had been pressed, and the recording ends.
  pane->toggleRecording("zoomIn");
  ASSERT_TRUE(relay("p2", "fullMix"));
  EXPECT_FALSE(pane->isRecording());
  const auto overrides = EditorKeyBindingsSetting(suite).overrides();
  ASSERT_TRUE(overrides.contains(orvin::editor::TimelineShortcut::zoomIn));
  EXPECT_EQ(overrides.at(orvin::editor::TimelineShortcut::zoomIn).displayString(), "Alt+Super+F");
  EXPECT_FALSE(pane->acceptsRelayedAction());
}

// Without a session bus (the program run with its address pointing nowhere, ORVIN_NO_BUS_TESTS
// set) every relay is inert and the process says so once, however many panels make one.
TEST(PrintShortcutRelayWithoutBusTest, RelaysListenToNothingAndTheProcessSaysSoOnce) {
  if (std::getenv("ORVIN_NO_BUS_TESTS") == nullptr) GTEST_SKIP() << "run with no session bus (ORVIN_NO_BUS_TESTS)";
  ASSERT_FALSE(QDBusConnection::sessionBus().isConnected());
  platform::LogCapture capture({.subsystem = "com.varda.Orvin2", .category = "general"});
  int asked = 0;
  const auto make = [&] { return std::make_unique<Relay>([&] { return ++asked > 0; }, [](PrintShortcutAction) {}); };
  const auto first = make();
  const auto second = make();
  EXPECT_FALSE(first->isListening());
  EXPECT_FALSE(second->isListening());
  EXPECT_THAT(capture.messages(), ::testing::ElementsAre(std::string(Relay::kNoSessionBusNote)));
  EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace orvin2

#include "PrintShortcutRelayTests.moc"
