// Template swaps against the in-process workstation stand-in, on one virtual clock: presets
// recalled through the track's context menu (with the retry after a notice), template tracks
// matched through the Duplicate dialog, and what a stopped job leaves undone.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateSwaps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/Orvin2PanelDaemon/CoreDAW/ProTools/JobContextHarness.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testsupport::StandInDrivers;

// A home folder of its own holding the presets, for the stand-in and the helper alike.
class SwapsPresetHome {
 public:
  SwapsPresetHome() {
    if (const char* current = ::getenv("HOME")) saved_ = current;
    ::setenv("HOME", home_.path().c_str(), 1);
    for (const char* file : {"Avid/Vocal Chain.ptxp", "Avid/Drums/Kick Punch.ptxp"}) {
      const fs::path path = home_.path() / "Documents" / "Pro Tools" / "Track Presets" / file;
      fs::create_directories(path.parent_path());
      std::ofstream(path) << R"({"output": "Bus 1-2"})";
    }
  }
  ~SwapsPresetHome() {
    if (saved_) ::setenv("HOME", saved_->c_str(), 1);
    else ::unsetenv("HOME");
  }
  SwapsPresetHome(const SwapsPresetHome&) = delete;
  SwapsPresetHome& operator=(const SwapsPresetHome&) = delete;

 private:
  ::testsupport::TemporaryFolder home_{"swaps-home"};
  std::optional<std::string> saved_;
};

class TemplateSwaps : public ::testing::Test {
 protected:
  void start(json switches = json::object(), std::vector<standin::StandInTrack> tracks = {}) {
    harness = std::make_unique<testsupport::JobContextHarness>(std::move(switches), [&](standin::SessionDocument& session) {
      if (withClip) {
        // One second of audio on "Vox 1", for the template tests.
        session.files.push_back(standin::StandInAudioFile{"file-vox", session.folder / "vox.wav", 48000, 1, 48000});
        standin::StandInClip clip;
        clip.id = "clip-vox";
        clip.name = "Vox 1";
        clip.fileId = "file-vox";
        clip.track = "Vox 1";
        clip.sourceEnd = 48000;
        session.clips.push_back(clip);
      }
      if (tracks.empty()) {
        session.tracks.clear();
        for (const char* name : {"Kick", "Snare", "Vox", "Gtr"}) {
          session.tracks.push_back(standin::StandInTrack{.id = std::string("id-") + name, .name = name});
        }
      } else {
        session.tracks = tracks;
      }
    });
    drivers = harness->drivers.get();
  }

  ProToolsJobContext context() { return harness->context(); }

  // Each recall the stand-in recorded: "<preset>: <tracks>".
  std::vector<std::string> recalls() {
    std::vector<std::string> records;
    const json state = drivers->workstation().state();
    for (const auto& record : state.at("presetsRecalled")) {
      std::string line = fs::path(record.at("file").get<std::string>()).stem().string() + ":";
      for (const auto& track : record.at("tracks")) line += " " + track.get<std::string>();
      records.push_back(line);
    }
    return records;
  }

  std::set<std::string> applySwaps(const std::vector<TemplatePresetSwap>& swaps, std::stop_token stop = {}) {
    const ProToolsTemplateSwaps swapper(context());
    return drivers->run([&] { return swapper.applyTemplatePresetSwaps(swaps, std::nullopt, reporter, warnings, stop); });
  }

  // "<units done>/<units total> <detail>" of each progress record.
  std::vector<std::string> progressLines() const {
    std::vector<std::string> lines;
    for (const ImportProgress& record : progress) {
      lines.push_back(std::to_string(record.unitsDone) + "/" + std::to_string(record.unitsTotal) + " " + record.detail);
    }
    return lines;
  }

  SwapsPresetHome home;
  bool withClip = false;
  std::unique_ptr<testsupport::JobContextHarness> harness;
  StandInDrivers* drivers = nullptr;
  std::vector<ImportProgress> progress;
  ImportProgressReporter reporter{{ImportPhase::matchingTemplateTracks, ImportPhase::recallingTrackPresets},
                                  [this](const ImportProgress& record) { progress.push_back(record); }};
  std::vector<std::string> warnings;
};

TEST_F(TemplateSwaps, EachPresetIsRecalledOnceOntoAllItsTracksWithProgressPerPreset) {
  start();
  const auto recalled = applySwaps({{"Vox", "Vocal Chain"}, {"Kick", "Kick Punch"}, {"Gtr", "Vocal Chain"}});
  EXPECT_EQ(recalled, (std::set<std::string>{"Vox", "Gtr", "Kick"}));
  EXPECT_THAT(recalls(), ElementsAre("Vocal Chain: Vox Gtr", "Kick Punch: Kick"));
  EXPECT_THAT(warnings, IsEmpty());
  EXPECT_THAT(progressLines(),
              ElementsAre("0/3 Recalling track presets\u2026", "0/3 Recalling 'Vocal Chain' (2 of 3)\u2026",
                          "2/3 Recalling track presets (2 of 3)\u2026", "2/3 Recalling 'Kick Punch' (3 of 3)\u2026",
                          "3/3 Recalling track presets (3 of 3)\u2026"));
}

TEST_F(TemplateSwaps, ARecallTakenByANoticeIsTriedOnceMoreAfterTheNoticeIsClosed) {
  // The notice comes up at the seventh key of the first recall and takes its menu.
  start(json{{"dialogs", {{{"title", "Missing AAX Plugins"}, {"trigger", "keyPress"}, {"count", 7}}}}});
  const platform::LogCapture log(testsupport::automationLog());
  const long before = drivers->elapsedMs();
  EXPECT_EQ(applySwaps({{"Vox", "Vocal Chain"}}), (std::set<std::string>{"Vox"}));
  EXPECT_THAT(recalls(), ElementsAre("Vocal Chain: Vox"));
  EXPECT_THAT(warnings, IsEmpty()) << "a notice closed between the attempts is not reported";
  EXPECT_THAT(log.messages(), Contains(HasSubstr("trackPreset: 'Vocal Chain' attempt 1/2 → [Vox] failed")));
  EXPECT_THAT(log.messages(), Not(Contains(HasSubstr("attempt 2/2"))));
  EXPECT_GE(drivers->elapsedMs() - before, ProToolsTemplateSwaps::kRetryPauseMs);
}

TEST_F(TemplateSwaps, APresetThatFailsTwiceLeavesOneWarningAndTheNextPresetIsStillRecalled) {
  start();
  const platform::LogCapture log(testsupport::automationLog());
  const auto recalled = applySwaps({{"Vox", "Strings"}, {"Gtr", "Strings"}, {"Kick", "Kick Punch"}});
  EXPECT_EQ(recalled, (std::set<std::string>{"Kick"}));
  EXPECT_THAT(recalls(), ElementsAre("Kick Punch: Kick"));
  EXPECT_THAT(warnings,
              ElementsAre("Track preset: 'Strings' couldn't be recalled \u2014 Vox, Gtr routed to their buses instead"));
  EXPECT_THAT(log.messages(), Contains(HasSubstr("trackPreset: 'Strings' attempt 2/2 → [Vox | Gtr] failed")));
}

TEST_F(TemplateSwaps, AStoppedJobRecallsNothingMoreAndWarnsOfNothing) {
  start();
  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_THAT(applySwaps({{"Vox", "Vocal Chain"}, {"Kick", "Kick Punch"}}, stopped.get_token()), IsEmpty());
  EXPECT_THAT(recalls(), IsEmpty());
  EXPECT_THAT(warnings, IsEmpty());
  EXPECT_THAT(progressLines(), ElementsAre("0/2 Recalling track presets\u2026"));
}

TEST_F(TemplateSwaps, EmptyListsOnlyBeginTheirPhases) {
  start();
  const ProToolsTemplateSwaps swapper(context());
  EXPECT_THAT(drivers->run([&] { return swapper.matchTemplateTracks({}, reporter, warnings); }), IsEmpty());
  EXPECT_THAT(applySwaps({}), IsEmpty());
  EXPECT_THAT(progressLines(), ElementsAre("0/0 Matching template tracks\u2026", "0/0 Recalling track presets\u2026"));
  EXPECT_THAT(recalls(), IsEmpty());
}

TEST_F(TemplateSwaps, AMatchedTrackEndsOnTheTemplatesCopyUnderItsOwnName) {
  standin::StandInTrack templateTrack{.id = "t-vox", .name = "Lead Vox"};
  templateTrack.format = "TF_Stereo";
  withClip = true;
  start(json::object(), {templateTrack, standin::StandInTrack{.id = "i-vox", .name = "Vox 1"}});
  const ProToolsTemplateSwaps swapper(context());
  const auto moved =
      drivers->run([&] { return swapper.matchTemplateTracks({{"Vox 1", "Lead Vox"}}, reporter, warnings); });
  EXPECT_EQ(moved, (std::set<std::string>{"Vox 1"}));
  EXPECT_THAT(warnings, IsEmpty());
  const auto tracks = drivers->session().tracks;
  ASSERT_EQ(tracks.size(), 2U);
  EXPECT_EQ(tracks[0].id, "t-vox");
  EXPECT_EQ(tracks[1].name, "Vox 1");
  EXPECT_NE(tracks[1].id, "i-vox") << "the imported track itself is gone; its name is on the template's copy";
  EXPECT_THAT(progressLines(), ElementsAre("0/1 Matching template tracks\u2026",
                                           "1/1 Matching template tracks (1 of 1)\u2026"));
}

}  // namespace
}  // namespace orvin2
