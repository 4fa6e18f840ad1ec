/*
 * Runs a real PostHogClient against a local HTTP recorder and checks the JSON it posts, the ids it
 * keeps and what it logs. The fixture supplies a configuration that joins the recorder's URL to an
 * identity store in a temporary folder. A test makes its calls on the client, waits in flush, and
 * then reads the recorded requests through the events, text and properties helpers. That order is
 * needed because capture returns before delivery, so reading earlier could find fewer requests
 * than were captured.
 */
#include "VardaAnalyticsKit/PostHogClient.h"

#include "Platform/Coding/JsonCoding.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaAnalyticsKit/AnalyticsLog.h"
#include "tests/Support/HttpRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace varda::analytics {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// An upper bound, not a delay. The tests assert on the result of the waits, so running out of time
// ends the test before it compares partial data.
constexpr auto kWait = std::chrono::seconds(20);

class PostHogClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name in the path keeps the stored ids of one test away from the next. The folder is
    // also cleared here, since an interrupted run skips TearDown and a new client would pick up
    // the id it left.
    folder_ = std::filesystem::temp_directory_path() /
              ("posthog-client-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Successive calls name the same store and folder, which is how a second client in one test
  // finds the ids of the first.
  platform::Defaults store() const { return platform::Defaults("com.varda.tests.posthog", folder_); }

  PostHogClient::Configuration configuration(std::string host) const {
    PostHogClient::Configuration configuration;
    configuration.projectToken = "phc_test_key";
    configuration.host = std::move(host);
    configuration.identityStore = store();
    return configuration;
  }

  // The JSON bodies the recorder got, parsed, after checking each request's form.
  std::vector<platform::Dictionary> events() const {
    std::vector<platform::Dictionary> result;
    for (const auto& request : recorder_.requests()) {
      // These checks are not fatal: a request with a wrong form is reported and its event is still
      // returned for the test's own comparisons.
      EXPECT_EQ(request.method, "POST");
      EXPECT_EQ(request.path, "/capture/");
      EXPECT_EQ(request.header("Content-Type"), "application/json");
      result.push_back(*platform::JsonCoding::read(request.body).dictionaryIf());
    }
    return result;
  }

  // An absent key and a value that is not a string both give "<missing>", so a comparison fails
  // with readable text instead of dereferencing null.
  static std::string text(const platform::Dictionary& event, std::string_view key) {
    const auto* value = event.find(key);
    return value && value->stringIf() ? *value->stringIf() : "<missing>";
  }
  static platform::Dictionary properties(const platform::Dictionary& event) {
    return *event.find("properties")->dictionaryIf();
  }

  mutable testsupport::HttpRecorder recorder_;
  std::filesystem::path folder_;
};

TEST_F(PostHogClientTest, SendsEachEventWithTheExactFields) {
  // The host ends in a slash here, yet events() still expects the path "/capture/", so the client
  // must not produce a double slash.
  PostHogClient client(configuration(recorder_.url() + "/"));
  client.registerProperties({{"product", "orvin2"}, {"onboarding", false}});
  // Registering a key again replaces its value: onboarding goes from false to true in the sent
  // event.
  client.registerProperties({{"onboarding", true}});
  client.capture("session_processed",
                 {{"type", "export"}, {"duration_s", 12}, {"ratio", 0.5}, {"formats", platform::Array{"mp3", "wav"}},
                  {"product", "override"}, {"error_code", nullptr}});
  ASSERT_TRUE(client.flush(kWait));

  const auto sent = events();
  ASSERT_EQ(sent.size(), 1u);
  // The whole key list is compared, so an extra top-level field fails just as a missing one does.
  EXPECT_EQ(sent[0].keys(), (std::vector<std::string>{"api_key", "event", "distinct_id", "properties", "timestamp"}));
  EXPECT_EQ(text(sent[0], "api_key"), "phc_test_key");
  EXPECT_EQ(text(sent[0], "event"), "session_processed");
  EXPECT_EQ(text(sent[0], "distinct_id"), client.distinctId());
  // regex_match must cover the whole text: a UTC time with exactly three fraction digits, such as
  // one ending in T03:04:05.678Z.
  EXPECT_TRUE(std::regex_match(text(sent[0], "timestamp"),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
  const platform::Dictionary expected{{"product", "override"}, {"onboarding", true},       {"type", "export"},
                                      {"duration_s", 12},      {"ratio", 0.5},             {"formats", platform::Array{"mp3", "wav"}}};
  EXPECT_EQ(properties(sent[0]), expected) << "event properties over super properties, no nulls";
}

TEST_F(PostHogClientTest, IdentifyAndResetDecideTheDistinctId) {
  PostHogClient client(configuration(recorder_.url()));
  const std::string anonymous = client.distinctId();
  ASSERT_EQ(anonymous.size(), 36u);

  client.identify("user-7", {{"email", "a@example.com"}});
  client.capture("after_identify", {});
  client.reset();
  const std::string renewed = client.distinctId();
  client.capture("after_reset", {});
  ASSERT_TRUE(client.flush(kWait));

  EXPECT_NE(renewed, anonymous);
  EXPECT_NE(renewed, "user-7");
  const auto sent = events();
  // Two captures give three events because identify sends one of its own, ahead of them.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(text(sent[0], "event"), "$identify");
  EXPECT_EQ(text(sent[0], "distinct_id"), "user-7");
  EXPECT_EQ(properties(sent[0]),
            (platform::Dictionary{{"$set", platform::Dictionary{{"email", "a@example.com"}}},
                                  {"$anon_distinct_id", anonymous}}));
  // Captured before the reset, so it keeps user-7 even if it is delivered after the id has
  // changed.
  EXPECT_EQ(text(sent[1], "distinct_id"), "user-7");
  EXPECT_EQ(text(sent[2], "distinct_id"), renewed);
}

TEST_F(PostHogClientTest, TheIdsOutliveTheClient) {
  std::string anonymous;
  {
    PostHogClient first(configuration(recorder_.url()));
    anonymous = first.distinctId();
  }
  // The first client is already destroyed, so the matching id can come only from the store.
  EXPECT_EQ(PostHogClient(configuration(recorder_.url())).distinctId(), anonymous);
  {
    PostHogClient identified(configuration(recorder_.url()));
    identified.identify("user-9", {});
  }
  EXPECT_EQ(PostHogClient(configuration(recorder_.url())).distinctId(), "user-9");
}

TEST_F(PostHogClientTest, ASlowServiceNeverHoldsCallersAndAFullQueueDropsTheOldest) {
  recorder_.holdResponses();
  auto settings = configuration(recorder_.url());
  settings.maximumQueuedEvents = 2;
  PostHogClient client(std::move(settings));
  platform::LogCapture log(
      {.subsystem = std::string(AnalyticsLog::kSubsystem), .category = std::string(AnalyticsLog::kCategory)});

  client.capture("first", {});
  ASSERT_TRUE(recorder_.waitForRequests(1, kWait)) << "the first event is on its way and held there";
  // With "first" in flight, "second" and "third" fill the two places and "fourth" pushes out
  // "second". Without the wait above, "first" might still take up a place and the result would
  // depend on timing.
  for (const char* name : {"second", "third", "fourth"}) client.capture(name, {});  // none of these waits

  EXPECT_THAT(log.messages(), Contains(HasSubstr("dropped the oldest")));
  // The held response must be released before flush, which otherwise could not finish within its
  // limit.
  recorder_.releaseResponses();
  ASSERT_TRUE(client.flush(kWait));
  std::vector<std::string> names;
  for (const auto& event : events()) names.push_back(text(event, "event"));
  EXPECT_EQ(names, (std::vector<std::string>{"first", "third", "fourth"}));
}

TEST_F(PostHogClientTest, UndeliverableEventsAreDroppedAndLoggedWithoutTheKey) {
  platform::LogCapture log(
      {.subsystem = std::string(AnalyticsLog::kSubsystem), .category = std::string(AnalyticsLog::kCategory)});
  recorder_.respondWith(500);
  {
    PostHogClient client(configuration(recorder_.url()));
    client.capture("refused", {});
    // flush succeeds although the server refused the event: it reports that the queue is settled,
    // not that delivery worked.
    ASSERT_TRUE(client.flush(kWait));
  }
  {
    PostHogClient client(configuration("http://127.0.0.1:1"));  // nothing listens on port 1
    client.capture("unreachable", {});
    ASSERT_TRUE(client.flush(kWait));
  }
  EXPECT_THAT(log.messages(), Contains(HasSubstr("HTTP 500")));
  EXPECT_THAT(log.messages(), Contains(HasSubstr("could not be delivered")));
  EXPECT_THAT(log.messages(), Not(Contains(HasSubstr("phc_test_key"))));
}

}  // namespace
}  // namespace varda::analytics
