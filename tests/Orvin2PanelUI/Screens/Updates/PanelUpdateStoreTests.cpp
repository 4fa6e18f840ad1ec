// The update check against the web application stand-in over real HTTP: what each answer of the
// service classifies as, and how the process's update store throttles, keeps and lifts its offer,
// on a virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "Orvin2PanelUI/Screens/Updates/PanelUpdateService.h"
#include "Orvin2PanelUI/Screens/Updates/PanelUpdateStore.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Http/CurlHttpClient.h"
#include "Platform/Logging/LogCapture.h"
#include "StandIns/WebApp/WebAppStandIn.h"
#include "tests/Support/QtEventLoopDriver.h"
#include "tests/Support/SettableWallClock.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using Kind = PanelUpdateError::Kind;
using ::testing::Contains;
using ::testing::HasSubstr;

// Builds an answer with a single "orvin" entry. The version is pasted into the JSON as it stands,
// so it must not hold a quote or a backslash.
std::string downloads(const std::string& version, bool mandatory) {
  return R"({"products": [{"product": "orvin", "version": ")" + version + R"(", "mandatory": )" +
         (mandatory ? "true" : "false") + R"(, "platforms": {"linux_x86_64": "https://dl.example.com/orvin.tar.gz"}}]})";
}

// Two clocks are kept apart here: the store reads `clock`, which a test moves by hand to cross the
// throttle, while `loopClock` only serves the event loop driver.
class PanelUpdateCheckTest : public ::testing::Test {
 protected:
  PanelUpdateCheckTest() { webApp.start(); }

  PanelUpdateService service() { return PanelUpdateService(http, webApp.url(), "orvin"); }
  // Runs one refresh to its end, whether or not it sends a request. The store and the flag are
  // parameters of the coroutine rather than captures, because captures would go away with the
  // temporary lambda while the coroutine may still be suspended.
  void refresh(PanelUpdateStore& store) {
    bool done = false;
    [](PanelUpdateStore& store, bool& done) -> QCoro::Task<void> {
      co_await store.refresh();
      done = true;
    }(store, done);
    testsupport::driveQtEventLoop(loopClock, [&] { return done; });
  }

  testsupport::SettableWallClock clock;
  platform::VirtualClock loopClock;
  platform::CurlHttpClient http;
  standin::WebAppStandIn webApp;
  platform::LogCapture log{{.subsystem = "com.varda.Orvin2", .category = "network"}};
};

TEST_F(PanelUpdateCheckTest, EachAnswerIsClassifiedAndLoggedOnce) {
  webApp.setDownloads(downloads("2.4.0", true));
  EXPECT_EQ(std::get<std::optional<PanelUpdate>>(service().latest()),
            (PanelUpdate{"2.4.0", std::nullopt, true, "https://dl.example.com/orvin.tar.gz"}));
  webApp.setDownloads(R"({"products": []})");
  EXPECT_EQ(std::get<std::optional<PanelUpdate>>(service().latest()), std::nullopt);
  webApp.setDownloads("{not json");
  EXPECT_EQ(std::get<PanelUpdateError>(service().latest()), PanelUpdateError{Kind::malformed});
  webApp.setStatus(standin::WebAppStandIn::kDownloadsPath, 500);
  EXPECT_EQ(std::get<PanelUpdateError>(service().latest()), (PanelUpdateError{Kind::refused, 500}));
  // 204 is a success in HTTP, yet it classifies as refused and carries its own status.
  webApp.setStatus(standin::WebAppStandIn::kDownloadsPath, 204);
  EXPECT_EQ(std::get<PanelUpdateError>(service().latest()), (PanelUpdateError{Kind::refused, 204}));
  // Comes last, since no later check could get an answer.
  webApp.stop();
  EXPECT_EQ(std::get<PanelUpdateError>(service().latest()), PanelUpdateError{Kind::unreachable});

  EXPECT_EQ(log.messages().size(), 6u);
  EXPECT_THAT(log.messages(), Contains("panel update: published 2.4.0 (mandatory)"));
  EXPECT_THAT(log.messages(), Contains("panel update: published nothing"));
  EXPECT_THAT(log.messages(), Contains("panel update: 200 with a body that is not the contract"));
  EXPECT_THAT(log.messages(), Contains("panel update: /api/downloads/panel refused with 500"));
  EXPECT_THAT(log.messages(), Contains(HasSubstr("panel update: unreachable")));
  EXPECT_EQ(webApp.requests().size(), 5u);
}

TEST_F(PanelUpdateCheckTest, TheStoreThrottlesKeepsItsOfferOnFailureAndLiftsItOnANewerAnswer) {
  // The store's lambda holds this by reference, so it is declared first and outlives the store.
  const PanelUpdateService check = service();
  PanelUpdateStore store([&check] { return check.latest(); }, "2.0.0", clock);
  int changes = 0;
  QObject::connect(&store, &PanelUpdateStore::availableChanged, [&] { ++changes; });

  webApp.setDownloads(downloads("2.4.0", true));
  refresh(store);
  EXPECT_TRUE(store.isMandatory());
  EXPECT_EQ(store.version(), "2.4.0");
  EXPECT_EQ(changes, 1);

  // 899 s later nothing is asked; at 900 s the same answer changes nothing on screen.
  clock.advance(899s);
  refresh(store);
  EXPECT_EQ(webApp.requests().size(), 1u);
  // 899 s + 1 s makes exactly 900 s since the first check, so the limit itself already lets a
  // request through.
  clock.advance(1s);
  refresh(store);
  EXPECT_EQ(webApp.requests().size(), 2u);
  EXPECT_EQ(changes, 1);

  // A failed check keeps the blocking offer and lets the next trigger ask at once.
  webApp.setStatus(standin::WebAppStandIn::kDownloadsPath, 503);
  clock.advance(900s);
  refresh(store);
  EXPECT_TRUE(store.isMandatory());
  EXPECT_THAT(log.messages(), Contains("panel update: keeping what is on screen after refused(status: 503)"));
  // Clears the forced status, so that the body set next is served again.
  webApp.setStatus(standin::WebAppStandIn::kDownloadsPath, std::nullopt);
  webApp.setDownloads(downloads("2.4.0", false));
  // The clock has not moved since the 503, so the fourth request shows that a failed check does
  // not start the throttle.
  refresh(store);
  EXPECT_EQ(webApp.requests().size(), 4u);
  EXPECT_TRUE(store.isAvailable());
  EXPECT_FALSE(store.isMandatory()) << "a non-mandatory answer lifts the block";
  // The version is still 2.4.0; the changed mandatory flag alone counts as a change.
  EXPECT_EQ(changes, 2);

  // A clock set back waits until it passes the last check's mark again.
  webApp.setDownloads(downloads("2.0.0", false));
  // The last successful check was at 1800 s. Going back 100 s gives 1700 s, an elapsed time of
  // -100 s, so nothing is asked; the 1000 s added below lead to 2700 s, which is 900 s after the
  // mark.
  clock.advance(-100s);
  refresh(store);
  EXPECT_EQ(webApp.requests().size(), 4u);
  clock.advance(1000s);
  refresh(store);
  EXPECT_FALSE(store.isAvailable()) << "nothing newer removes the offer";
}

// Both versions must parse. 1.10 beats 1.9 because 10 > 9 as numbers, and it equals 1.10.0, which
// therefore gets no offer; an installed "Unknown" or a published "beta" cannot be compared and
// gives none either.
TEST(PanelUpdateStoreRules, OnlyANewerParsableVersionIsOffered) {
  const PanelUpdate published{"1.10", std::nullopt, true, "https://x/y"};
  EXPECT_EQ(PanelUpdateStore::newer(published, "1.9"), published);
  EXPECT_EQ(PanelUpdateStore::newer(published, "1.10.0"), std::nullopt);
  EXPECT_EQ(PanelUpdateStore::newer(published, "Unknown"), std::nullopt);
  EXPECT_EQ(PanelUpdateStore::newer(PanelUpdate{"beta", std::nullopt, true, "https://x/y"}, "1.0"), std::nullopt);
  EXPECT_EQ(PanelUpdateStore::newer(std::nullopt, "1.0"), std::nullopt);
}

}  // namespace
}  // namespace orvin2
