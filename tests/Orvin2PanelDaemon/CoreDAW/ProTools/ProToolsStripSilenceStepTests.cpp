// The Strip Silence step: its grouping of the run's list by settings, and its passes against the
// in-process workstation stand-in on one virtual clock, whose journal records every Strip press
// with the window's slider values and the tracks it worked on.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStripSilenceStep.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

using json = nlohmann::json;
using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::StandInDrivers;
using Group = ProToolsStripSilenceStep::TuningGroup;

// The end pad of 20 ms is what marks this tuning in the output of strips, since tuning B shares
// every other value.
const StripSilenceParams kTuningA{.thresholdDBFS = -48, .minDurationSeconds = 0.5, .startPadMs = 5, .endPadMs = 20};
// Differs from A in the end pad alone.
const StripSilenceParams kTuningB{.thresholdDBFS = -48, .minDurationSeconds = 0.5, .startPadMs = 5, .endPadMs = 30};

// Grouping needs no workstation, so tuningGroups is tested directly. Two targets share a group
// only if all four settings are equal; one differing end pad is enough to separate them.
TEST(ProToolsStripSilenceStepTest, GroupsTracksByExactlyEqualSettingsInTheOrderEachSetFirstAppears) {
  struct Case {
    std::string name;
    std::vector<ProToolsStripSilenceStep::Target> targets;
    std::vector<Group> groups;
  };
  // For A, B, A the third track joins the group that the first one opened, so the result is A with
  // Kick and Vox, then B with Snare. Within a group the order of the list is kept: "Vox", "Kick"
  // is not sorted.
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"A, B, A: two groups, the first with tracks 1 and 3",
       {{"Kick", kTuningA}, {"Snare", kTuningB}, {"Vox", kTuningA}},
       {{kTuningA, {"Kick", "Vox"}}, {kTuningB, {"Snare"}}}},
      {"B first opens the first group",
       {{"Snare", kTuningB}, {"Kick", kTuningA}},
       {{kTuningB, {"Snare"}}, {kTuningA, {"Kick"}}}},
      {"one set", {{"Vox", kTuningA}, {"Kick", kTuningA}}, {{kTuningA, {"Vox", "Kick"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProToolsStripSilenceStep::tuningGroups(c.targets), c.groups);
  }
}

// A session of three tracks in the fixed order Kick, Snare, Vox. The order shows in the tests,
// because a pass works through its tracks in session order and not in the order of the list.
std::unique_ptr<StandInDrivers> stripStandIn() {
  auto drivers = std::make_unique<StandInDrivers>(json::object(), [](standin::SessionDocument& session) {
    session.tracks.clear();
    for (const char* name : {"Kick", "Snare", "Vox"}) {
      session.tracks.push_back(standin::StandInTrack{.id = std::string("id-") + name, .name = name});
      // One clip a track, so that each Strip press names the track it worked on; the clips play no
      // audio, so nothing is cut and every pass warns.
      session.clips.push_back(standin::StandInClip{
          .id = std::string("clip-") + name, .name = name, .fileId = "none", .track = name, .sourceEnd = 48000});
    }
  });
  drivers->client->connect("Varda!", "Orvin 2");
  return drivers;
}

// Each Strip press as "<track>: <end pad> ms".
std::vector<std::string> strips(StandInDrivers& drivers) {
  std::vector<std::string> records;
  // Each press yields one string such as "Kick 20 ms". Had a press worked on several tracks at
  // once, their names would all appear in that string, so the tests also see that tracks are
  // stripped one at a time.
  for (const standin::ui::StripSilenceRecord& record : drivers.workstation().stripSilenceLog()) {
    std::string line;
    for (const std::string& track : record.tracks) line += track + " ";
    // The slider value is a floating-point number; the cast drops the decimals so that 20 prints
    // as "20".
    records.push_back(line + std::to_string(static_cast<int>(record.endPadMs)) + " ms");
  }
  return records;
}

// Keeps the two kinds of line the step tests compare, the summary with the number of tunings and
// the line that opens each pass. Leaving out the rest of the log allows an exact match on what
// remains.
std::vector<std::string> stepLines(const platform::LogCapture& log) {
  std::vector<std::string> lines;
  for (const std::string& message : log.messages()) {
    if (message.find("tuning(s)") != std::string::npos || message.find("at threshold") != std::string::npos) {
      lines.push_back(message);
    }
  }
  return lines;
}

TEST(ProToolsStripSilenceStepTest, MakesOnePassPerTuningInTheOrderTheyFirstAppear) {
  const auto drivers = stripStandIn();
  // The capture is taken before the run so that it is already listening when the step writes its
  // first line.
  const platform::LogCapture log = testsupport::automationLog();
  const ProToolsStripSilenceStep step(drivers->jobContext());

  const std::vector<std::string> warnings = drivers->run([&] {
    return step.stripSilenceInProTools({{"Kick", kTuningA}, {"Snare", kTuningB}, {"Vox", kTuningA}});
  });
  // Each pass's warning, in pass order.
  const std::string unchanged(ProToolsStripSilence::kUnchangedWarning);
  // One warning per pass, not per track: the first pass covers two tracks and still adds a single
  // entry. Equal warnings are not merged.
  EXPECT_THAT(warnings, ElementsAre(unchanged, unchanged));
  // Vox is stripped before Snare although it comes later in both the list and the session, because
  // it belongs to the first tuning.
  EXPECT_THAT(strips(*drivers), ElementsAre("Kick 20 ms", "Vox 20 ms", "Snare 30 ms"));
  // Both passes log the same threshold and duration, since the tunings differ only in the end pad;
  // the track counts 2 and 1 tell the passes apart.
  EXPECT_THAT(stepLines(log),
              ElementsAre("strip silence: 2 distinct tuning(s) across 3 track(s) — one Pro Tools pass each",
                          "strip silence: 2 track(s) at threshold -48.000000dB / 0.500000s",
                          "strip silence: 1 track(s) at threshold -48.000000dB / 0.500000s"));
}

// With a single tuning the summary line is left out. The list names Vox first, but the presses
// follow the session and start with Kick.
TEST(ProToolsStripSilenceStepTest, OneTuningLogsOnlyItsPass) {
  const auto drivers = stripStandIn();
  const platform::LogCapture log = testsupport::automationLog();
  const ProToolsStripSilenceStep step(drivers->jobContext());
  drivers->run([&] { return step.stripSilenceInProTools({{"Vox", kTuningB}, {"Kick", kTuningB}}); });
  EXPECT_THAT(strips(*drivers), ElementsAre("Kick 30 ms", "Vox 30 ms"));
  EXPECT_THAT(stepLines(log), ElementsAre("strip silence: 2 track(s) at threshold -48.000000dB / 0.500000s"));
}

TEST(ProToolsStripSilenceStepTest, AnEmptyListOrAStoppedJobOpensNoWindow) {
  const auto drivers = stripStandIn();
  const ProToolsStripSilenceStep step(drivers->jobContext());
  EXPECT_THAT(drivers->run([&] { return step.stripSilenceInProTools({}); }), IsEmpty());

  // The token is already stopped when the step begins, and the step answers by throwing. The
  // driver's own strip, given a stopped token, returns a warning instead.
  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_THROW(drivers->run([&] { return step.stripSilenceInProTools({{"Kick", kTuningA}}, stopped.get_token()); }),
               platform::CancellationError);
  EXPECT_THAT(drivers->workstation().menuPresses(), IsEmpty());
  EXPECT_THAT(strips(*drivers), IsEmpty());
}

}  // namespace
}  // namespace orvin2
