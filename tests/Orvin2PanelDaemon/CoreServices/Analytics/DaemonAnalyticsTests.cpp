/*
 * Drives DaemonAnalytics with a recording sink in place of the real service and compares the exact
 * sequence of calls that reaches it. The fixture installs the sink in the process-wide Analytics
 * before a test and takes it out afterwards, while launch dates and the once-only mark live in a
 * defaults store in the test's own folder. Requests go in through handle or through
 * DaemonAnalyticsRequestSink and end in the same recorder.
 */
#include "Orvin2PanelDaemon/CoreServices/Analytics/DaemonAnalytics.h"

#include "Orvin2PanelDaemon/CoreServices/Analytics/DaemonAnalyticsRequestSink.h"
#include "VardaAnalyticsKit/Analytics.h"
#include "VardaAnalyticsKit/LaunchHistory.h"
#include "tests/VardaAnalyticsKit/RecordingAnalyticsSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace orvin2 {
namespace {

using Call = varda::analytics::RecordingAnalyticsSink::Call;
using ::testing::ElementsAre;
using namespace std::chrono_literals;

class DaemonAnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("daemon-analytics-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A folder left by an interrupted run could hold a recorded launch, and is_first would then
    // come out false.
    std::filesystem::remove_all(folder_);
    varda::analytics::Analytics::start(sink_);
  }
  void TearDown() override {
    // A null sink replaces the recorder, because Analytics is shared by the whole process and
    // later tests must not report into this one's.
    varda::analytics::Analytics::start(std::shared_ptr<varda::analytics::AnalyticsSink>());
    std::filesystem::remove_all(folder_);
  }

  // Every call opens the same domain in the same folder, so a later instance reads what an earlier
  // one stored. The tests use this to stand for a relaunch.
  platform::Defaults defaults() const { return platform::Defaults("com.varda.tests.daemon", folder_); }

  std::shared_ptr<varda::analytics::RecordingAnalyticsSink> sink_ =
      std::make_shared<varda::analytics::RecordingAnalyticsSink>();
  std::filesystem::path folder_;
};

TEST_F(DaemonAnalyticsTest, PanelOpenedRecordsTheLaunchAndTourSetsOnboarding) {
  auto store = defaults();
  const auto now = std::chrono::system_clock::now();
  DaemonAnalytics::handle(PanelAnalyticsRequest::panelOpened(), store, now);
  DaemonAnalytics::handle(PanelAnalyticsRequest::tour(true), store, now);
  // The time is passed in, so this opening falls one hour after the first: less than a day, hence
  // days_since_last 0.
  DaemonAnalytics::handle(PanelAnalyticsRequest::panelOpened(), store, now + 1h);
  EXPECT_THAT(sink_->calls(), ElementsAre(Call{"capture", "app_launched", {{"is_first", true}}},
                                          Call{"register", "", {{"onboarding", true}}},
                                          Call{"capture", "app_launched", {{"is_first", false}, {"days_since_last", 0}}}));
  EXPECT_TRUE(varda::analytics::LaunchHistory::firstLaunchDate(store).has_value());
}

TEST_F(DaemonAnalyticsTest, AccessibilityDenialIsReportedOncePerDomain) {
  {
    auto store = defaults();
    DaemonAnalytics::accessibilityDenied(store);
  }
  auto reopened = defaults();  // a later launch
  DaemonAnalytics::accessibilityDenied(reopened);
  // Two denials but one capture: the mark outlives the store object that wrote it.
  EXPECT_THAT(sink_->calls(), ElementsAre(Call{"capture", "onboarding_blocked", {{"reason", "accessibility_denied"}}}));
  EXPECT_TRUE(reopened.boolValue(DaemonAnalytics::kAccessibilityDeniedReportedKey));
}

TEST_F(DaemonAnalyticsTest, TheRouterSinkHandsRequestsOnWithTheStandardDefaults) {
  DaemonAnalyticsRequestSink requests(defaults());
  requests.handle(PanelAnalyticsRequest::tour(false));
  requests.handle(PanelAnalyticsRequest::panelOpened());
  EXPECT_THAT(sink_->calls(), ElementsAre(Call{"register", "", {{"onboarding", false}}},
                                          Call{"capture", "app_launched", {{"is_first", true}}}));
  // Read through a fresh instance, which shows that the launch date reached the folder and not
  // just the sink's own copy.
  EXPECT_TRUE(defaults().date(varda::analytics::LaunchHistory::kLastLaunchKey).has_value());
}

TEST_F(DaemonAnalyticsTest, SessionProcessedSendsTheWireProperties) {
  SessionProcessedProperties report;
  report.type = SessionProcessedProperties::RunType::exportJob;
  report.outcome = SessionProcessedProperties::Outcome::failed;
  report.errorCode = "ptsl.timeout";
  DaemonAnalytics::sessionProcessed(report);
  EXPECT_THAT(sink_->calls(), ElementsAre(Call{"capture", "session_processed", report.wireProperties()}));
}

}  // namespace
}  // namespace orvin2
