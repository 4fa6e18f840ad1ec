#include "VardaProToolsKit/Envelope/PTSLCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "VardaProToolsKit/Envelope/PTSLEndpoint.h"
#include "VardaProToolsKit/Envelope/PTSLTaskStatus.h"

namespace varda::protools {
namespace {

struct CommandRow {
  PTSLCommand command;
  std::string_view wireName;
  std::int32_t id;
};

// The whole published table, in case order.
constexpr CommandRow kCommands[] = {
    {PTSLCommand::registerConnection, "RegisterConnection", 70},
    {PTSLCommand::getPTSLVersion, "GetPTSLVersion", 55},
    {PTSLCommand::openSession, "OpenSession", 1},
    {PTSLCommand::closeSession, "CloseSession", 17},
    {PTSLCommand::createSession, "CreateSession", 0},
    {PTSLCommand::getSessionName, "GetSessionName", 42},
    {PTSLCommand::getSessionPath, "GetSessionPath", 43},
    {PTSLCommand::getSessionSampleRate, "GetSessionSampleRate", 35},
    {PTSLCommand::getSessionAudioFormat, "GetSessionAudioFormat", 34},
    {PTSLCommand::getSessionBitDepth, "GetSessionBitDepth", 36},
    {PTSLCommand::getFileLocation, "GetFileLocation", 16},
    {PTSLCommand::exportSessionInfoAsText, "ExportSessionInfoAsText", 30},
    {PTSLCommand::getClipList, "GetClipList", 125},
    {PTSLCommand::getMemoryLocations, "GetMemoryLocations", 69},
    {PTSLCommand::setTimelineSelection, "SetTimelineSelection", 81},
    {PTSLCommand::getTimelineSelection, "GetTimelineSelection", 82},
    {PTSLCommand::getTrackList, "GetTrackList", 3},
    {PTSLCommand::selectAllClipsOnTrack, "SelectAllClipsOnTrack", 4},
    {PTSLCommand::importAudio, "Import", 2},
    {PTSLCommand::exportMix, "ExportMix", 28},
    {PTSLCommand::createNewTracks, "CreateNewTracks", 72},
    {PTSLCommand::deleteTracks, "DeleteTracks", 157},
    {PTSLCommand::setTrackSoloState, "SetTrackSoloState", 86},
    {PTSLCommand::setTrackMuteState, "SetTrackMuteState", 85},
    {PTSLCommand::renameTargetTrack, "RenameTargetTrack", 8},
    {PTSLCommand::renameTargetClip, "RenameTargetClip", 63},
    {PTSLCommand::getColorPalette, "GetColorPalette", 156},
    {PTSLCommand::setTrackColor, "SetTrackColor", 153},
    {PTSLCommand::selectTracksByName, "SelectTracksByName", 73},
    {PTSLCommand::setTrackOpenState, "SetTrackOpenState", 96},
    {PTSLCommand::togglePlayState, "TogglePlayState", 64},
    {PTSLCommand::getTransportState, "GetTransportState", 59},
    {PTSLCommand::cut, "Cut", 20},
    {PTSLCommand::paste, "Paste", 22},
    {PTSLCommand::subscribeToEvents, "SubscribeToEvents", 132},
    {PTSLCommand::pollEvents, "PollEvents", 135},
};

TEST(PTSLCommandTests, EveryCaseHasItsWireNameAndIdInTableOrder) {
  const auto cases = platform::allCases<PTSLCommand>();
  ASSERT_EQ(cases.size(), std::size(kCommands));
  std::set<std::int32_t> ids;
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const CommandRow& row = kCommands[index];
    SCOPED_TRACE(row.wireName);
    EXPECT_EQ(cases[index], row.command);
    EXPECT_EQ(platform::rawValue(row.command), row.wireName);
    EXPECT_EQ(platform::fromRawValue<PTSLCommand>(row.wireName), row.command);
    EXPECT_EQ(commandId(row.command), row.id);
    EXPECT_EQ(commandForId(row.id), row.command);
    ids.insert(row.id);
  }
  EXPECT_EQ(ids.size(), cases.size()) << "command ids must be distinct";
}

TEST(PTSLCommandTests, WireNamesMatchExactly) {
  for (const char* text : {"import", "ImportAudio", " Import", "Import ", "registerConnection", ""}) {
    EXPECT_EQ(platform::fromRawValue<PTSLCommand>(text), std::nullopt) << text;
  }
  EXPECT_EQ(commandForId(5), std::nullopt);
  EXPECT_EQ(commandForId(-1), std::nullopt);
}

TEST(PTSLTaskStatusTests, RawValuesFailureAndHeaderNumbers) {
  struct Row {
    PTSLTaskStatus status;
    std::string_view raw;
    bool failure;
  };
  const Row rows[] = {
      {PTSLTaskStatus::queued, "queued", false},
      {PTSLTaskStatus::pending, "pending", false},
      {PTSLTaskStatus::inProgress, "inProgress", false},
      {PTSLTaskStatus::completed, "completed", false},
      {PTSLTaskStatus::failed, "failed", true},
      {PTSLTaskStatus::waitingForUserInput, "waitingForUserInput", false},
      {PTSLTaskStatus::completedWithBadResponse, "completedWithBadResponse", true},
      {PTSLTaskStatus::failedWithBadErrorResponse, "failedWithBadErrorResponse", true},
  };
  for (std::size_t number = 0; number < std::size(rows); ++number) {
    const Row& row = rows[number];
    SCOPED_TRACE(row.raw);
    EXPECT_EQ(platform::rawValue(row.status), row.raw);
    EXPECT_EQ(platform::fromRawValue<PTSLTaskStatus>(row.raw), row.status);
    EXPECT_EQ(isFailure(row.status), row.failure);
    EXPECT_EQ(taskStatusForNumber(static_cast<std::int64_t>(number)), row.status);
  }
  EXPECT_EQ(platform::fromRawValue<PTSLTaskStatus>("Completed"), std::nullopt);
  EXPECT_EQ(taskStatusForNumber(8), PTSLTaskStatus::completed);
  EXPECT_EQ(taskStatusForNumber(-1), PTSLTaskStatus::completed);
}

class PTSLEndpointTests : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* saved = std::getenv("PTSL_PORT")) saved_ = saved;
  }
  void TearDown() override {
    if (saved_) {
      ::setenv("PTSL_PORT", saved_->c_str(), 1);
    } else {
      ::unsetenv("PTSL_PORT");
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(PTSLEndpointTests, LoopbackPortAndItsEnvironmentOverride) {
  EXPECT_EQ(PTSLEndpoint::host, "127.0.0.1");
  EXPECT_EQ(PTSLEndpoint::port, 31416);
  ::unsetenv("PTSL_PORT");
  EXPECT_EQ(PTSLEndpoint::portFromEnvironment(), 31416);
  const std::pair<const char*, std::uint16_t> rows[] = {
      {"50051", 50051}, {"1", 1},        {"65535", 65535}, {"0", 31416},  {"65536", 31416},
      {"", 31416},      {"12a", 31416},  {" 5", 31416},    {"+5", 31416}, {"-5", 31416},
  };
  for (const auto& [text, expected] : rows) {
    ::setenv("PTSL_PORT", text, 1);
    EXPECT_EQ(PTSLEndpoint::portFromEnvironment(), expected) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace varda::protools
