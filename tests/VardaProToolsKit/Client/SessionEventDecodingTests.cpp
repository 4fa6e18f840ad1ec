#include "VardaProToolsKit/Client/SessionEventDecoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Logging/LogCapture.h"
#include "VardaProToolsKit/Models/PtslLog.h"

namespace varda::protools {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Row {
  const char* body;
  std::optional<ProToolsSessionEvent> expected;
  std::vector<std::string> logged;
};

TEST(SessionEventDecodingTests, MapsTheThreeSessionEventsAndLogsOnlyUnknownIds) {
  const Row rows[] = {
      {R"({"event":{"event_id":"EId_SessionOpened"}})", ProToolsSessionEvent::opened, {}},
      {R"({"event":{"event_id":"EId_SessionCreated"}})", ProToolsSessionEvent::created, {}},
      {R"({"event":{"event_data":"{}","event_id":"EId_SessionClosed","n":1},"task":"x"})",
       ProToolsSessionEvent::closed,
       {}},
      {R"({"event":{"event_id":"eid_sessionclosed"}})", std::nullopt, {"PollEvents: unmapped event_id=eid_sessionclosed"}},
      {R"({"event":{"event_id":"EId_TrackAdded"}})", std::nullopt, {"PollEvents: unmapped event_id=EId_TrackAdded"}},
      {R"({"event_id":"EId_SessionOpened"})", std::nullopt, {}},
      {R"({"event":"EId_SessionOpened"})", std::nullopt, {}},
      {R"({"event":{"event_id":3}})", std::nullopt, {}},
      {R"({"event":{}})", std::nullopt, {}},
      {R"([{"event":{"event_id":"EId_SessionOpened"}}])", std::nullopt, {}},
      {"", std::nullopt, {}},
      {"not json", std::nullopt, {}},
  };
  for (const auto& row : rows) {
    platform::LogCapture capture(
        {.subsystem = std::string(kPtslLogSubsystem), .category = std::string(kPtslLogCategory)});
    EXPECT_EQ(decodeSessionEvent(row.body), row.expected) << row.body;
    EXPECT_EQ(capture.messages(), row.logged) << row.body;
  }
}

TEST(SessionEventDecodingTests, TheUnmappedLineIsADebugLine) {
  platform::LogCapture capture({.subsystem = std::string(kPtslLogSubsystem),
                                .category = std::string(kPtslLogCategory),
                                .minimumLevel = platform::LogLevel::info});
  EXPECT_EQ(decodeSessionEvent(R"({"event":{"event_id":"EId_Other"}})"), std::nullopt);
  EXPECT_THAT(capture.messages(), IsEmpty());
}

TEST(SessionEventDecodingTests, TheKitLogsUnderItsOwnSubsystemAndCategory) {
  EXPECT_EQ(ptslLog().subsystem(), "com.varda.VardaProToolsKit");
  EXPECT_EQ(ptslLog().category(), "ptsl");
}

}  // namespace
}  // namespace varda::protools
