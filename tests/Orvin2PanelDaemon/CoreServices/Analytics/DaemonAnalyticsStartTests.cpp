#include "Orvin2PanelDaemon/CoreServices/Analytics/DaemonAnalytics.h"

#include "Orvin2PanelDaemon/CoreUtils/DaemonLog.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaAnalyticsKit/Analytics.h"
#include "tests/Support/HttpRecorder.h"
#include "tests/Support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace orvin2 {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// The helper's start-up as the entry point runs it, against a loopback stand-in of the analytics
// service, with the configuration taken from the environment and defaults in a temporary folder.
TEST(DaemonAnalyticsStartTest, ReportsOnlyWithKeyAndHostAndCarriesTheSuperProperties) {
  // A folder of its own: a fixed name would be shared with any other run of this test at the time.
  const testsupport::TemporaryFolder home("daemon-analytics-start");
  ::setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
  platform::Defaults standardDefaults{std::string(Orvin2Wire::kHelperBundleIdentifier)};
  const AppConfig config{BundledSecrets()};
  testsupport::HttpRecorder service;
  platform::LogCapture log({.subsystem = std::string(Orvin2Wire::kHelperBundleIdentifier),
                            .category = std::string(kDaemonLogCategory)});

  // An empty host and no key: nothing is started and nothing is sent.
  ::setenv("POSTHOG_API_KEY", "phc_start_key", 1);
  ::setenv("POSTHOG_HOST", "", 1);
  DaemonAnalytics::start({.appVersion = "2.1.0", .standardDefaults = standardDefaults, .config = &config});
  EXPECT_THAT(log.messages(), Contains(HasSubstr("no PostHog key in this helper")));
  EXPECT_FALSE(varda::analytics::Analytics::isRecording());
  DaemonAnalytics::accessibilityDenied(standardDefaults);  // marked, never sent later
  DaemonAnalytics::handle(PanelAnalyticsRequest::panelOpened(), standardDefaults);

  ::setenv("POSTHOG_HOST", service.url().c_str(), 1);
  DaemonAnalytics::start({.appVersion = "2.1.0", .standardDefaults = standardDefaults, .config = &config});
  EXPECT_THAT(log.messages(), Contains(HasSubstr("analytics: reporting")));
  EXPECT_TRUE(varda::analytics::Analytics::isRecording());
  DaemonAnalytics::accessibilityDenied(standardDefaults);
  DaemonAnalytics::handle(PanelAnalyticsRequest::tour(true), standardDefaults);
  DaemonAnalytics::handle(PanelAnalyticsRequest::panelOpened(), standardDefaults);
  ASSERT_TRUE(DaemonAnalytics::flush(std::chrono::seconds(20)));

  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1u) << "one app_launched; the denial was marked before analytics ran";
  const auto event = platform::JsonCoding::read(requests[0].body);
  const auto& body = *event.dictionaryIf();
  EXPECT_EQ(*body.find("api_key"), platform::Value("phc_start_key"));
  EXPECT_EQ(*body.find("event"), platform::Value("app_launched"));
  const platform::Dictionary expected{
      {"app_version", "2.1.0"}, {"os_version", DaemonAnalytics::osVersion()}, {"product", "orvin2"},
      {"surface", "panel"},     {"onboarding", true},                         {"is_first", false},
      {"days_since_last", 0},
  };
  EXPECT_EQ(*body.find("properties")->dictionaryIf(), expected);
  EXPECT_TRUE(standardDefaults.string("varda.analytics.posthog.anonymousId").has_value());

  ::unsetenv("POSTHOG_API_KEY");
  ::unsetenv("POSTHOG_HOST");
}

}  // namespace
}  // namespace orvin2
