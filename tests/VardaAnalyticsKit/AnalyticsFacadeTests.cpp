/*
 * Checks that the static Analytics calls reach the sink that was started last, in order and with
 * the right properties. The fixture starts a recording sink before each test, and the tests
 * compare its list of calls with the expected one. The current sink is state shared by the whole
 * process, so the fixture puts a null sink in its place afterwards.
 */
#include "VardaAnalyticsKit/Analytics.h"

#include "Platform/Logging/LogCapture.h"
#include "VardaAnalyticsKit/AnalyticsLog.h"
#include "tests/VardaAnalyticsKit/RecordingAnalyticsSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace varda::analytics {
namespace {

using Call = RecordingAnalyticsSink::Call;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class AnalyticsFacadeTest : public ::testing::Test {
 protected:
  void SetUp() override { Analytics::start(sink_); }
  // The explicit type selects the overload that takes a sink; another overload takes a
  // configuration.
  void TearDown() override { Analytics::start(std::shared_ptr<AnalyticsSink>()); }

  std::shared_ptr<RecordingAnalyticsSink> sink_ = std::make_shared<RecordingAnalyticsSink>();
};

TEST_F(AnalyticsFacadeTest, ForwardsEachReportToTheCurrentSinkInOrder) {
  Analytics::capture("app_launched", {{"is_first", true}});
  Analytics::registerProperties({{"onboarding", false}});
  Analytics::reset();
  Analytics::identify("user-1", std::nullopt, {{"plan", "pro"}});
  // Register and reset have no name of their own, so they are recorded with an empty one.
  EXPECT_THAT(sink_->calls(), ElementsAre(Call{"capture", "app_launched", {{"is_first", true}}},
                                          Call{"register", "", {{"onboarding", false}}},
                                          Call{"reset", "", {}},
                                          Call{"identify", "user-1", {{"plan", "pro"}}}));
}

TEST_F(AnalyticsFacadeTest, IdentifyPutsTheGivenEmailOverAnyInTheProperties) {
  Analytics::identify("user-2", "new@example.com", {{"email", "old@example.com"}, {"plan", "free"}});
  const auto calls = sink_->calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].properties, (platform::Dictionary{{"email", "new@example.com"}, {"plan", "free"}}));
}

TEST_F(AnalyticsFacadeTest, ScreenRegistersTheScreenThenReportsItWithItsPane) {
  Analytics::screen("settings");
  Analytics::screen("settings", "account");
  // The screen is registered on each call, even when it has not changed, and always before the
  // screen event itself.
  EXPECT_THAT(sink_->calls(), ElementsAre(Call{"register", "", {{"screen", "settings"}}},
                                          Call{"screen", "settings", {}},
                                          Call{"register", "", {{"screen", "settings"}}},
                                          Call{"screen", "settings", {{"pane", "account"}}}));
}

TEST_F(AnalyticsFacadeTest, AStartWithoutKeyOrHostChangesNothingAndSaysWhy) {
  struct Case {
    std::optional<std::string> apiKey;
    std::optional<std::string> host;
  };
  const Case cases[] = {
      {std::nullopt, "http://127.0.0.1:9"},
      {"", "http://127.0.0.1:9"},
      {"key", std::nullopt},
      {"key", ""},
  };
  for (const auto& c : cases) {
    // A new capture for each case, so ElementsAre proves that each refused start logs exactly one
    // message.
    platform::LogCapture log(
      {.subsystem = std::string(AnalyticsLog::kSubsystem), .category = std::string(AnalyticsLog::kCategory)});
    // Compared with the state before the call, since a refused start must leave the current sink
    // alone.
    const bool wasRecording = Analytics::isRecording();
    Analytics::start(AnalyticsConfiguration{c.apiKey, c.host, {{"product", "orvin2"}}, false, std::nullopt});
    EXPECT_EQ(Analytics::isRecording(), wasRecording);
    EXPECT_THAT(log.messages(), ElementsAre(HasSubstr("no API key/host")));
  }
  Analytics::capture("still_here");
  EXPECT_THAT(sink_->calls(), ElementsAre(Call{"capture", "still_here", {}})) << "the recording sink stays current";
}

TEST_F(AnalyticsFacadeTest, ANullSinkDropsEverything) {
  Analytics::start(std::shared_ptr<AnalyticsSink>());
  Analytics::capture("lost");
  Analytics::screen("lost");
  // The fixture still holds the recording sink, but it is no longer current and so receives
  // nothing.
  EXPECT_TRUE(sink_->calls().empty());
}

}  // namespace
}  // namespace varda::analytics
