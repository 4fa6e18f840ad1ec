// Template matching's records: grouping requests by template track, the track Pro Tools copies for
// a template (the seed), the width plan, and the retrying track-list read against the stand-in.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateMatcherRecords.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/Logging/LogCapture.h"
#include "StandIns/ProTools/ScriptingHost.h"
#include "VardaProToolsKit/Envelope/PTSLCommand.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Records = ProToolsTemplateMatcherRecords;
namespace pt = varda::protools;
using pt::TrackFormat;
using pt::TrackType;

pt::Track track(std::string name, TrackType type = TrackType::audio, std::string parent = {},
                TrackFormat format = TrackFormat::mono) {
  return pt::Track{.name = std::move(name), .type = type, .format = format, .parent = std::move(parent)};
}

TEST(TemplateMatcherGroupsTest, GroupsByTemplateInFirstSeenOrder) {
  struct Case {
    const char* name;
    std::vector<Records::Request> requests;
    std::vector<Records::Group> expected;
  };
  const std::vector<Case> cases = {
      {"one template gathers requests made apart",
       {{"A", "Drums"}, {"B", "Bass"}, {"C", "Drums"}},
       {{"Drums", {"A", "C"}}, {"Bass", {"B"}}}},
      {"empty names are left out", {{"", "Drums"}, {"A", ""}, {"B", "Bass"}}, {{"Bass", {"B"}}}},
      {"only empty names give no group", {{"", "Drums"}, {"A", ""}}, {}},
      {"template names compare with case", {{"A", "Drums"}, {"B", "drums"}}, {{"Drums", {"A"}}, {"drums", {"B"}}}},
      {"repeated tracks are kept", {{"A", "Drums"}, {"A", "Drums"}}, {{"Drums", {"A", "A"}}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Records::groups(c.requests), c.expected) << c.name;
  }
}

TEST(TemplateMatcherSeedTest, ChoosesTheTrackToDuplicate) {
  const std::vector<pt::Track> session = {
      track("drums", TrackType::audio),                     // matches "Drums" only ignoring case
      track("Drums", TrackType::audio),                     // the exact match, later in the list
      track("Band", TrackType::basicFolder),                //
      track("Rhythm", TrackType::routingFolder, "Band"),    //
      track("Click", TrackType::midi, "Rhythm"),            // not audio: passed over
      track("Gtr", TrackType::audio, "Rhythm"),             // first audio member, two folders deep
      track("Keys", TrackType::audio, "Band"),              //
      track("Empty", TrackType::basicFolder),               // a folder without audio
      track("Synth", TrackType::midi, "Empty"),             //
      track("FX", TrackType::aux),                          //
      track("Loop", TrackType::basicFolder, "Loop"),        // its own parent
      track("Lost", TrackType::audio, "Loop"),              // reaches Loop
      track("Pad", TrackType::midi),                        //
      track("Cycle A", TrackType::basicFolder, "Cycle B"),  // a two-folder loop
      track("Cycle B", TrackType::basicFolder, "Cycle A"),  //
      track("Inside", TrackType::audio, "Cycle A"),         // reaches both
  };
  struct Case {
    const char* templateName;
    std::optional<std::string> seed;
  };
  const std::vector<Case> cases = {
      {"Drums", "Drums"},       // exact case wins over an earlier case-insensitive match
      {"DRUMS", "drums"},       // else the first case-insensitive match
      {"Band", "Gtr"},          // a folder: its first audio member at any depth
      {"Rhythm", "Gtr"},        //
      {"Empty", std::nullopt},  // a folder without audio tracks
      {"FX", std::nullopt},     // an auxiliary input
      {"Pad", std::nullopt},    // a MIDI track
      {"Nowhere", std::nullopt},
      {"Loop", "Lost"},          // the loop ends the walk only after meeting the folder
      {"Cycle B", "Inside"},     // Inside → Cycle A → Cycle B
  };
  for (const Case& c : cases) {
    const std::optional<pt::Track> seed = Records::seed(c.templateName, session);
    EXPECT_EQ(seed ? std::optional(seed->name) : std::nullopt, c.seed) << c.templateName;
  }
}

TEST(TemplateMatcherSeedTest, ALoopingParentChainEndsTheWalkWithoutAResult) {
  // Kick's chain is Kick → A → B → A …: it never reaches "Drums".
  const std::vector<pt::Track> session = {track("Drums", TrackType::basicFolder),
                                          track("A", TrackType::basicFolder, "B"),
                                          track("B", TrackType::basicFolder, "A"), track("Kick", TrackType::audio, "A")};
  EXPECT_EQ(Records::seed("Drums", session), std::nullopt);
}

TEST(TemplateMatcherWidthPlanTest, ConvertsCopiesToTheirImportsWidth) {
  const auto pair = [](TrackFormat incoming, std::string copy) {
    return Records::Pair{.incoming = track("In " + copy, TrackType::audio, {}, incoming),
                         .duplicate = track(copy, TrackType::audio, {}, TrackFormat::stereo)};
  };
  const std::vector<Records::Pair> pairs = {pair(TrackFormat::mono, "M"), pair(TrackFormat::stereo, "S"),
                                            pair(TrackFormat::unknown, "U"), pair(TrackFormat::other, "O")};
  struct Case {
    TrackFormat seed;
    Records::WidthPlan expected;
  };
  const std::vector<Case> cases = {
      {TrackFormat::stereo, {.toMono = {"M"}, .toStereo = {}, .unreadable = {"In U", "In O"}}},
      {TrackFormat::mono, {.toMono = {}, .toStereo = {"S"}, .unreadable = {"In U", "In O"}}},
      {TrackFormat::unknown, {.toMono = {"M"}, .toStereo = {"S"}, .unreadable = {"In U", "In O"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Records::widthPlan(pairs, c.seed), c.expected) << static_cast<int>(c.seed);
  }
  EXPECT_EQ(Records::widthPlan({}, TrackFormat::stereo), Records::WidthPlan{});
}

TEST(TemplateMatcherTrackListTest, RetriesAFailedReadAfterItsPause) {
  testsupport::StandInDrivers drivers(nlohmann::json::object(), [](standin::SessionDocument& session) {
    session.tracks = {standin::StandInTrack{.id = "t1", .name = "Lead Vox"}};
  });
  drivers.client->connect("Varda!", "Orvin");
  drivers.standIn->injectError(pt::PTSLCommand::getTrackList,
                               standin::ScriptingHost::errorPayload("PT_HostIsBusy", "busy"), 2);
  const platform::LogCapture log = testsupport::automationLog();
  const long before = drivers.elapsedMs();

  const auto tracks = drivers.run(
      [&] { return Records::trackListWithRetry(*drivers.client, drivers.clock, 8, 750); });

  ASSERT_TRUE(tracks.has_value());
  ASSERT_EQ(tracks->size(), 1U);
  EXPECT_EQ(tracks->front().name, "Lead Vox");
  EXPECT_EQ(drivers.elapsedMs() - before, 1500);
  EXPECT_THAT(log.messages(), ElementsAre(HasSubstr("templateMatch: track list read failed (attempt 1/8): "),
                                          HasSubstr("templateMatch: track list read failed (attempt 2/8): ")));
}

TEST(TemplateMatcherTrackListTest, GivesNothingOnceEveryAttemptFailed) {
  testsupport::StandInDrivers drivers;
  drivers.client->connect("Varda!", "Orvin");
  drivers.standIn->injectError(pt::PTSLCommand::getTrackList,
                               standin::ScriptingHost::errorPayload("PT_HostIsBusy", "busy"), 3);
  const long before = drivers.elapsedMs();
  const auto tracks = drivers.run(
      [&] { return Records::trackListWithRetry(*drivers.client, drivers.clock, 3, 750); });
  EXPECT_EQ(tracks, std::nullopt);
  EXPECT_EQ(drivers.elapsedMs() - before, 2250);  // the last failure is followed by its pause too
}

}  // namespace
}  // namespace orvin2
