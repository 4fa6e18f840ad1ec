// The notification feed against the web application stand-in over real HTTP: what each answer
// classifies as and logs; and the process's notification store on a virtual clock: its throttle,
// what it keeps of a feed, the user's seen, popped-up and removed numbers across launches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "Orvin2PanelUI/Screens/Notifications/InAppNotificationStore.h"
#include "Orvin2PanelUI/Screens/Notifications/InAppNotificationsService.h"
#include "Orvin2PanelUI/Screens/Notifications/LaunchInterruptions.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Http/CurlHttpClient.h"
#include "Platform/Logging/LogCapture.h"
#include "StandIns/WebApp/WebAppStandIn.h"
#include "tests/Support/HttpRecorder.h"
#include "tests/Support/QtEventLoopDriver.h"
#include "tests/Support/SettableWallClock.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using Kind = InAppNotificationsError::Kind;
using Reason = InAppNotificationStore::RefreshReason;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Builds one feed entry as JSON text: record(3) gives id 3, delivery "bell" and title "Note 3".
// The delivery is pasted in unescaped, so it must be text that needs no JSON escaping.
std::string record(std::int64_t id, const char* delivery = "bell") {
  return R"({"id": )" + std::to_string(id) + R"(, "delivery": ")" + delivery +
         R"(", "type": "standard", "title": "Note )" + std::to_string(id) + R"("})";
}
// Keeps the records in the order given, so a test can send them unsorted or with repeated ids. The
// comma goes in only once the list has text, and no records at all yields a valid empty array.
std::string feed(const std::vector<std::string>& records) {
  std::string list;
  for (const std::string& each : records) list += (list.empty() ? "" : ",") + each;
  return R"({"notifications": [)" + list + "]}";
}
// Reduces notifications to their ids without reordering, so an ElementsAre on the result checks
// the sort order as well as the contents.
std::vector<std::int64_t> ids(const std::vector<InAppNotification>& notifications) {
  std::vector<std::int64_t> numbers;
  for (const auto& notification : notifications) numbers.push_back(notification.id);
  return numbers;
}

class NotificationFeedTest : public ::testing::Test {
 protected:
  NotificationFeedTest() { webApp.start(); }

  InAppNotificationsService service(bool withFallback = true) {
    return InAppNotificationsService(http, webApp.url(), std::string(InAppNotificationsService::kPath),
                                     withFallback ? std::optional<std::string>(InAppNotificationsService::kFallbackPath)
                                                  : std::nullopt);
  }
  std::unique_ptr<InAppNotificationStore> makeStore() {
    // The closure owns its service through the init capture, so the temporary returned by
    // service() need not live on. Links the store agrees to open end up in `opened` instead of a
    // browser.
    return std::make_unique<InAppNotificationStore>([feed = service()] { return feed.recent(); }, defaults, clock,
                                                    [this](const std::string& page) { opened.push_back(page); });
  }
  // Runs the store's coroutine to its end from synchronous test code. It returns for a throttled
  // refresh too, since `done` is set whenever the awaited call finishes, with or without a
  // request.
  void refresh(InAppNotificationStore& store, Reason reason) {
    bool done = false;
    // The lambda takes parameters instead of captures because the closure is a temporary, gone
    // after this statement, while the coroutine may still be suspended. Parameters live in the
    // coroutine frame, and the two references point at objects that outlast the loop below. A
    // QCoro task starts at once and runs on after its Task object is dropped.
    [](InAppNotificationStore& store, Reason reason, bool& done) -> QCoro::Task<void> {
      co_await store.refresh(reason);
      done = true;
    }(store, reason, done);
    testsupport::driveQtEventLoop(loopClock, [&] { return done; });
  }

  // The store measures its throttle with this clock, while `loopClock` serves the event loop
  // driver. Keeping them apart means that waiting for a refresh does not shift the throttle's
  // time.
  testsupport::SettableWallClock clock;
  platform::VirtualClock loopClock;
  platform::CurlHttpClient http;
  standin::WebAppStandIn webApp;
  platform::Defaults defaults = platform::Defaults::inMemory("notifications");
  std::vector<std::string> opened;
  // Captures the "network" category, where both the service's lines and the store's own "keeping
  // what is on screen" line arrive.
  platform::LogCapture log{{.subsystem = "com.varda.Orvin2", .category = "network"}};
};

TEST_F(NotificationFeedTest, EachAnswerIsClassifiedAndLogged) {
  using Result = InAppNotificationsService::Result;
  // std::get throws when the result holds the other alternative, so these two helpers also check
  // that an answer was classed as success or as failure.
  const auto list = [](const Result& result) { return ids(std::get<std::vector<InAppNotification>>(result)); };
  const auto failure = [](const Result& result) { return std::get<InAppNotificationsError>(result); };

  // Sent ascending and expected descending: the service itself puts the highest id first.
  webApp.setNotifications(feed({record(3), record(7)}));
  EXPECT_THAT(list(service().recent()), ElementsAre(7, 3));
  webApp.setNotifications(R"({"notifications": []})");
  EXPECT_THAT(list(service().recent()), IsEmpty());
  webApp.setNotifications("{not json");
  EXPECT_EQ(failure(service().recent()), InAppNotificationsError{Kind::malformed});
  // The unparsable body is still set here, yet the outcome is refused and not malformed: the
  // status is judged before the body. 204 counts as a refusal although HTTP calls it a success.
  for (const int status : {500, 204}) {
    webApp.setStatus(standin::WebAppStandIn::kNotificationsPath, status);
    EXPECT_EQ(failure(service().recent()), (InAppNotificationsError{Kind::refused, status})) << status;
  }
  // ElementsAre also fixes the count: five calls, one line each, in call order.
  EXPECT_THAT(log.messages(), ElementsAre("notifications: 2 online [7 3]", "notifications: 0 online []",
                                          "notifications: 200 with a body that is not the contract",
                                          HasSubstr("notifications: /api/app/notifications?product=orvin&surface=panel"
                                                    "&limit=10 refused with 500"),
                                          HasSubstr("refused with 204")));
  // Three bodies plus two statuses make five requests; a fallback after the 500 would have made a
  // sixth.
  EXPECT_EQ(webApp.requests().size(), 5u) << "a 500 asks no fallback";
  webApp.stop();
  EXPECT_EQ(failure(service().recent()), InAppNotificationsError{Kind::unreachable});
  EXPECT_THAT(log.messages().back(), HasSubstr("notifications: unreachable \u2014 "));
}

TEST_F(NotificationFeedTest, AMissingListEndpointFallsBackToTheLatestNotification) {
  using Result = InAppNotificationsService::Result;
  // A 404 is the status that leads on to the fallback path; the 500 in the test above does not.
  webApp.setStatus(standin::WebAppStandIn::kNotificationsPath, 404);
  webApp.setLatestNotification(R"({"notification": )" + record(9, "popup") + "}");
  const Result fallen = service().recent();
  EXPECT_THAT(ids(std::get<std::vector<InAppNotification>>(fallen)), ElementsAre(9));
  EXPECT_THAT(log.messages(), Contains("notifications: no list endpoint yet, asking for the latest one"));
  EXPECT_THAT(webApp.requests(), ElementsAre("GET /api/app/notifications", "GET /api/app/notifications/latest"));

  // A null notification is a successful answer with nothing in it, so it becomes an empty list and
  // not an error.
  webApp.setLatestNotification(R"({"notification": null})");
  EXPECT_THAT(ids(std::get<std::vector<InAppNotification>>(service().recent())), IsEmpty());
  // With both endpoints answering 404, the fallback's refusal is the result reported.
  webApp.setLatestNotification(std::nullopt);
  EXPECT_EQ(std::get<InAppNotificationsError>(service().recent()), (InAppNotificationsError{Kind::refused, 404}));
  EXPECT_EQ(std::get<InAppNotificationsError>(service(false).recent()), (InAppNotificationsError{Kind::refused, 404}))
      << "no fallback configured";
  EXPECT_THAT(ids(std::get<std::vector<InAppNotification>>(
                  InAppNotificationsService(http, webApp.url(), std::nullopt).recent())),
              IsEmpty());
  // The three calls with a fallback make two requests each, the one without makes one, and the one
  // with no path makes none: 6 + 1 + 0 = 7.
  EXPECT_EQ(webApp.requests().size(), 7u) << "no path asks nothing";
}

// Separates three cases: no token, an empty token and a real one. Absent and empty differ, because
// only the absent one leaves the header out.
TEST(NotificationFeedHeaders, AnAuthorizationIsSentOnlyWithAToken) {
  testsupport::HttpRecorder recorder;
  recorder.respondWith(200, R"({"notifications": []})");
  platform::CurlHttpClient http;
  const InAppNotificationsService service(http, recorder.url());
  service.recent();
  service.recent(std::string());
  service.recent(std::string("t0k"));
  const auto requests = recorder.requests();
  // An ASSERT, because the lines below index into the list and would read past its end if a
  // request were missing.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].header("Accept"), "application/json");
  EXPECT_FALSE(std::any_of(requests[0].headers.begin(), requests[0].headers.end(),
                           [](const auto& header) { return header.first == "Authorization"; }));
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer")
      << "an empty token still sends the header (the server drops its trailing space)";
  EXPECT_EQ(requests[2].header("Authorization"), "Bearer t0k");
}

// Successes fall at 0 s and 899 s, the failure at 1799 s. An activation asks once 900 s have
// passed since the last success; an appearance skips that wait but, when it succeeds, restarts it.
TEST_F(NotificationFeedTest, TheStoreThrottlesActivationsAndKeepsWhatIsOnScreenOnFailure) {
  const auto store = makeStore();
  int changes = 0;
  QObject::connect(store.get(), &InAppNotificationStore::changed, [&] { ++changes; });
  webApp.setNotifications(feed({record(1)}));

  refresh(*store, Reason::becameActive);
  EXPECT_EQ(webApp.requests().size(), 1u) << "no success yet: an activation asks at once";
  EXPECT_EQ(changes, 1);
  // One second short of the 900 s limit, so this activation sends nothing.
  clock.advance(899s);
  refresh(*store, Reason::becameActive);
  EXPECT_EQ(webApp.requests().size(), 1u);
  refresh(*store, Reason::appeared);
  EXPECT_EQ(webApp.requests().size(), 2u) << "an appearance always asks";
  EXPECT_EQ(changes, 1) << "an equal answer announces nothing";

  webApp.setStatus(standin::WebAppStandIn::kNotificationsPath, 503);
  clock.advance(900s);
  refresh(*store, Reason::becameActive);
  EXPECT_EQ(webApp.requests().size(), 3u);
  EXPECT_THAT(ids(store->notifications()), ElementsAre(1));
  EXPECT_THAT(log.messages(), Contains("notifications: keeping what is on screen after refused(status: 503)"));
  // The throttle still counts from the last success, which lies 900 s back.
  webApp.setStatus(standin::WebAppStandIn::kNotificationsPath, std::nullopt);
  // The retry happens at the same instant as the failed request, so it passes only because a
  // failure does not restart the wait.
  webApp.setNotifications(feed({record(1), record(2)}));
  refresh(*store, Reason::becameActive);
  EXPECT_THAT(ids(store->notifications()), ElementsAre(2, 1));

  // The time since the last success is now -60 s, which counts as too soon and not as a huge
  // interval.
  clock.advance(-60s);
  refresh(*store, Reason::becameActive);
  EXPECT_EQ(webApp.requests().size(), 4u) << "a clock set back waits";
}

// Twelve records with eleven distinct ids go in. Duplicates must go before the cut to ten: cutting
// first would spend two places on 11 and lose 2 from the end of the list.
TEST_F(NotificationFeedTest, TheStoreKeepsTheTenNewestOfUniqueNumbersAndDerivesUnreadAndThePopUp) {
  const auto store = makeStore();
  std::vector<std::string> records;
  for (int id = 1; id <= 11; ++id) records.push_back(record(id, id == 3 ? "popup" : "bell"));
  // Differs from the first 11 in delivery, so the wrong survivor would show up both in the list
  // and as the pop-up, which would then be 11 instead of 3.
  records.push_back(R"({"id": 11, "delivery": "popup", "type": "standard", "title": "later eleven"})");
  webApp.setNotifications(feed(records));
  refresh(*store, Reason::appeared);
  EXPECT_THAT(ids(store->notifications()), ElementsAre(11, 10, 9, 8, 7, 6, 5, 4, 3, 2));
  EXPECT_EQ(store->notifications().front().delivery, InAppNotification::Delivery::bell) << "the first 11 survives";
  EXPECT_TRUE(store->hasUnread());

  // Comes before markSeen, since a pop-up at or below the seen number is no longer due.
  store->presentPopupIfDue();
  ASSERT_TRUE(store->presentedPopup());
  EXPECT_EQ(store->presentedPopup()->id, 3) << "the newest popup-delivery one; bell ones never pop up";
  store->dismissPopup();
  store->presentPopupIfDue();
  EXPECT_EQ(store->presentedPopup(), std::nullopt) << "a notification pops up once";

  // Marks up to the highest visible id, 11, and not just the 3 that popped up; the two numbers are
  // stored under separate keys.
  store->markSeen();
  EXPECT_EQ(store->lastSeenID(), 11);
  EXPECT_FALSE(store->hasUnread());
  EXPECT_EQ(defaults.integer(InAppNotificationStore::kLastSeenKey), 11);
  EXPECT_EQ(defaults.integer(InAppNotificationStore::kLastPoppedKey), 3);

  // The repeated 9 is stored once and the unknown 99 not at all, which leaves 4 and 9.
  for (const std::int64_t id : {9, 4, 99, 9}) store->dismiss(id);
  EXPECT_THAT(ids(store->notifications()), ElementsAre(11, 10, 8, 7, 6, 5, 3, 2));
  EXPECT_EQ(defaults.object(InAppNotificationStore::kDismissedKey),
            platform::Value(platform::Array{platform::Value(4), platform::Value(9)}))
      << "ascending, only numbers the feed sends";
}

TEST_F(NotificationFeedTest, TheUsersStateIsRestoredAndTheRetiredKeysRemoved) {
  // The defaults must be filled before makeStore, because the store reads the user's state and
  // removes the old keys while it is constructed.
  defaults.set(InAppNotificationStore::kLastSeenKey, platform::Value(5));
  defaults.set(InAppNotificationStore::kDismissedKey, platform::Value(platform::Array{platform::Value(7)}));
  defaults.set("Orvin2.notifications.recent", platform::Value("old"));
  defaults.set("Orvin2.notifications.last", platform::Value("old"));
  // Shares the prefix of the removed keys but must survive, so the clean-up goes by exact key.
  defaults.set("Orvin2.notifications.other", platform::Value(1));
  const auto store = makeStore();
  EXPECT_EQ(store->lastSeenID(), 5);
  EXPECT_FALSE(defaults.object("Orvin2.notifications.recent"));
  EXPECT_FALSE(defaults.object("Orvin2.notifications.last"));
  EXPECT_TRUE(defaults.object("Orvin2.notifications.other"));

  // 7 was removed in an earlier launch and is filtered out although the feed still sends it. That
  // leaves 6, a bell one, and the pop-ups 4 and 5, neither above the seen 5.
  webApp.setNotifications(feed({record(4, "popup"), record(5, "popup"), record(6), record(7, "popup")}));
  refresh(*store, Reason::appeared);
  EXPECT_THAT(ids(store->notifications()), ElementsAre(6, 5, 4));
  EXPECT_TRUE(store->hasUnread()) << "6 lies above the seen 5";
  store->presentPopupIfDue();
  EXPECT_EQ(store->presentedPopup(), std::nullopt) << "the pop-ups left lie at or below what was seen";

  // Every visible one removed: nothing current, nothing unread, nothing to mark.
  for (const std::int64_t id : {6, 5, 4}) store->dismiss(id);
  EXPECT_FALSE(store->current());
  EXPECT_FALSE(store->hasUnread());
  // With nothing visible there is no highest id to take, so the seen number stays at 5 and does
  // not fall back to zero.
  store->markSeen();
  EXPECT_EQ(store->lastSeenID(), 5);
}

TEST(NotificationStoreRules, StoredRemovalsAreReadOnlyAsAListOfNumbers) {
  using platform::Array;
  using platform::Value;
  platform::LogCapture general{{.subsystem = "com.varda.Orvin2", .category = "general"}};
  EXPECT_EQ(InAppNotificationStore::restoredDismissals(Value(Array{Value(3), Value(7)})),
            (std::set<std::int64_t>{3, 7}));
  // One element of the wrong type discards the whole list, so the valid 3 is not kept either.
  EXPECT_TRUE(InAppNotificationStore::restoredDismissals(Value(Array{Value(3), Value("7")})).empty());
  EXPECT_TRUE(InAppNotificationStore::restoredDismissals(Value("3,7")).empty());
  EXPECT_TRUE(InAppNotificationStore::restoredDismissals(std::nullopt).empty());
  // The two come from the mixed list and the plain string; an absent value is the normal
  // first-launch state and logs nothing.
  EXPECT_EQ(general.messages().size(), 2u) << "each unreadable value is logged";
}

TEST_F(NotificationFeedTest, ALinkClosesThePopUpAndOpensOnlyWebPages) {
  const auto store = makeStore();
  webApp.setNotifications(feed({record(8, "popup")}));
  refresh(*store, Reason::appeared);
  store->presentPopupIfDue();
  ASSERT_TRUE(store->presentedPopup());
  // The pop-up closes even though the link is turned down: its scheme is not a web one, so nothing
  // reaches `opened`.
  store->openLink("file:///etc/passwd");
  EXPECT_FALSE(store->presentedPopup());
  store->openLink("https://orvin.example/news");
  EXPECT_THAT(opened, ElementsAre("https://orvin.example/news"));
}

// handOff(false) leaves the onboarding up and holds the check back; handOff(true) ends it and runs
// the waiting check, unless a notification pop-up has been shown by then.
TEST(LaunchInterruptionsRules, ADeferredUpdateCheckRunsOnceWhenTheOnboardingGoesBeforeAnyPopUp) {
  LaunchInterruptions interruptions;
  int checks = 0;
  interruptions.onBackgroundUpdateCheckAllowed = [&] { ++checks; };
  interruptions.hasDeferredBackgroundUpdateCheck = true;
  interruptions.handOff(false);
  EXPECT_TRUE(interruptions.isOnboardingUp);
  EXPECT_EQ(checks, 0);
  // The second call finds the deferral already used up, so the count stays at 1.
  interruptions.handOff(true);
  interruptions.handOff(true);
  EXPECT_FALSE(interruptions.isOnboardingUp);
  EXPECT_EQ(checks, 1) << "the flag is cleared before the check runs";

  interruptions.hasDeferredBackgroundUpdateCheck = true;
  interruptions.notificationPopupShown();
  interruptions.handOff(true);
  EXPECT_EQ(checks, 1) << "after a pop-up the deferral stays";
  EXPECT_TRUE(interruptions.hasDeferredBackgroundUpdateCheck);
  EXPECT_TRUE(interruptions.allowsNotificationPopup());
  // A shown update prompt is what blocks notification pop-ups; the earlier pop-up and the still
  // waiting check did not.
  interruptions.hasShownUpdatePrompt = true;
  EXPECT_FALSE(interruptions.allowsNotificationPopup());
}

}  // namespace
}  // namespace orvin2
