/*
 * Follows one process from before any start to a delivered event, with a local HTTP recorder as
 * the host. The steps share static state and depend on their order: the refused start must come
 * before the good one, because after that the configuration is fixed.
 */
#include "VardaAnalyticsKit/Analytics.h"

#include "Platform/Coding/JsonCoding.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaAnalyticsKit/AnalyticsLog.h"
#include "VardaAnalyticsKit/PostHogClient.h"
#include "tests/Support/HttpRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace varda::analytics {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

TEST(AnalyticsStartTest, StartsOnceWithTheFirstConfiguration) {
  testsupport::HttpRecorder recorder;
  platform::LogCapture log(
      {.subsystem = std::string(AnalyticsLog::kSubsystem), .category = std::string(AnalyticsLog::kCategory)});

  // Before any start, and after one without a key: nothing is set up and nothing fails.
  Analytics::capture("before_start", {{"n", 1}});
  Analytics::start(AnalyticsConfiguration{"", recorder.url(), {}, false, std::nullopt});
  Analytics::capture("without_key", {});
  EXPECT_FALSE(Analytics::isRecording());
  EXPECT_EQ(PostHogClient::shared(), nullptr);
  // With nothing set up there is nothing to wait for, so the flush succeeds.
  EXPECT_TRUE(Analytics::flush(std::chrono::seconds(1)));

  Analytics::start(AnalyticsConfiguration{"key-1", recorder.url(), {{"product", "orvin2"}}, false, std::nullopt});
  EXPECT_TRUE(Analytics::isRecording());
  // Different key and properties, so the request below shows which configuration was used.
  Analytics::start(AnalyticsConfiguration{"key-2", recorder.url(), {{"surface", "other"}}, false, std::nullopt});
  EXPECT_THAT(log.messages(), Contains(HasSubstr("start called twice")));

  Analytics::capture("after_start", {{"n", 2}});
  ASSERT_TRUE(Analytics::flush(std::chrono::seconds(20)));
  const auto requests = recorder.requests();
  // The two earlier events were dropped, not held back for a later start.
  ASSERT_EQ(requests.size(), 1u) << "only the event reported after the start";
  const platform::Value event = platform::JsonCoding::read(requests[0].body);
  EXPECT_EQ(*event.dictionaryIf()->find("api_key"), platform::Value("key-1"));
  EXPECT_EQ(*event.dictionaryIf()->find("event"), platform::Value("after_start"));
  // The event's own "n" is merged with the product given at the start.
  EXPECT_EQ(*event.dictionaryIf()->find("properties"), platform::Value(platform::Dictionary{{"product", "orvin2"}, {"n", 2}}))
      << "the first start's super properties, not the second's";
}

}  // namespace
}  // namespace varda::analytics
