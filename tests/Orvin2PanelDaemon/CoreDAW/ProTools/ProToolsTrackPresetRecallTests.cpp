// The track preset recall against the in-process workstation stand-in, on one virtual clock: the
// helper's real automator and window operations open the track name's context menu, walk
// "Recall Track Preset" by type-ahead and commit; the stand-in lists the presets of the same
// "Documents/Pro Tools/Track Presets" folder (in a temporary home folder) and records each recall.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackPresetRecall.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;
using testsupport::StandInDrivers;

const std::vector<std::string> kRecallSessionTracks{"Kick", "Vox", "Gtr", "Bass"};

// A home folder of its own, with a preset tree, for the stand-in and the helper alike.
class PresetHome {
 public:
  PresetHome() {
    const char* current = ::getenv("HOME");
    if (current) saved_ = current;
    ::setenv("HOME", home_.path().c_str(), 1);
    for (const char* file : {"Avid/Vocal Chain.ptxp", "Avid/Drums/Kick Punch.ptxp", "Guitars/Clean.ptxp"}) {
      const fs::path path = root() / file;
      fs::create_directories(path.parent_path());
      std::ofstream(path) << R"({"output": "Bus 1-2"})";
    }
  }
  ~PresetHome() {
    if (saved_) ::setenv("HOME", saved_->c_str(), 1);
    else ::unsetenv("HOME");
  }
  PresetHome(const PresetHome&) = delete;
  PresetHome& operator=(const PresetHome&) = delete;

  fs::path root() const { return home_.path() / "Documents" / "Pro Tools" / "Track Presets"; }

 private:
  ::testsupport::TemporaryFolder home_{"preset-home"};
  std::optional<std::string> saved_;
};

class PresetRecall : public ::testing::Test {
 protected:
  void start(json switches = json::object()) {
    drivers = std::make_unique<StandInDrivers>(std::move(switches), [](standin::SessionDocument& session) {
      session.tracks.clear();
      for (const std::string& name : kRecallSessionTracks) {
        session.tracks.push_back(standin::StandInTrack{.id = "id-" + name, .name = name});
      }
    });
    drivers->client->connect("Varda!", "Orvin 2");
  }

  // Recalls `preset` onto `tracks`; the failure's text, or nothing.
  std::optional<std::string> recall(const std::string& preset, const std::vector<std::string>& tracks) {
    const ProToolsTrackPresetRecall recaller({.ptsl = drivers->client,
                                              .windowOps = *drivers->windowOps,
                                              .automator = *drivers->automator,
                                              .searchFolder = home.root() / "Avid",
                                              .menuRoot = home.root(),
                                              .workstationGate = &drivers->workstationGate});
    try {
      drivers->run([&] { recaller.recall(preset, tracks); });
    } catch (const CoreError& error) {
      EXPECT_EQ(error.kind(), CoreError::Kind::automationFailed);
      return error.localizedDescription();
    }
    return std::nullopt;
  }

  // Each recall the stand-in recorded: "<preset file name>: <tracks joined by ", ">".
  std::vector<std::string> recalls() {
    std::vector<std::string> records;
    const json state = drivers->workstation().state();  // kept alive for the loop
    for (const auto& record : state.at("presetsRecalled")) {
      std::string line = fs::path(record.at("file").get<std::string>()).filename().string() + ":";
      for (const auto& track : record.at("tracks")) line += " " + track.get<std::string>();
      records.push_back(line);
    }
    return records;
  }

  PresetHome home;
  std::unique_ptr<StandInDrivers> drivers;
};

TEST_F(PresetRecall, APresetRecalledOntoTwoTracksIsRecordedOnBoth) {
  start();
  EXPECT_EQ(recall("Vocal Chain", {"Vox", "Gtr"}), std::nullopt);
  EXPECT_THAT(recalls(), ElementsAre("Vocal Chain.ptxp: Vox Gtr"));

  // One folder deeper, and an empty group that touches nothing.
  EXPECT_EQ(recall("Kick Punch", {"Kick"}), std::nullopt);
  EXPECT_EQ(recall("Clean", {}), std::nullopt);
  EXPECT_THAT(recalls(), ElementsAre("Vocal Chain.ptxp: Vox Gtr", "Kick Punch.ptxp: Kick"));
}

TEST_F(PresetRecall, AnAbsentPresetRecallsNothingEvenWhenANeighbourBeginsWithItsName) {
  start();
  // Typing "Vocal" highlights "Vocal Chain": it must not be committed.
  EXPECT_EQ(recall("Vocal", {"Vox"}),
            "Track preset: no \u201CVocal\u201D in the menu at 'Vocal' \u2014 nothing was recalled");
  EXPECT_EQ(recall("Strings", {"Vox"}),
            "Track preset: no \u201CStrings\u201D in the menu at 'Strings' \u2014 nothing was recalled");
  EXPECT_THAT(recalls(), IsEmpty());
  EXPECT_THAT(drivers->windowTitles(), testing::Not(testing::Contains("")));
}

TEST_F(PresetRecall, APresetWhoseNameBeginsALongerNeighbourIsWalkedToExactly) {
  // Folders come first in a preset menu: typing "Vocal" highlights the folder "Vocals", and the
  // preset "Vocal" below it has to be reached with the arrows.
  for (const char* file : {"Voices/Vocals/Warm.ptxp", "Voices/Vocal.ptxp", "Voices/Vocal Chain.ptxp"}) {
    const fs::path path = home.root() / file;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << R"({"output": "Bus 1-2"})";
  }
  start();
  const platform::LogCapture log(testsupport::automationLog());
  EXPECT_EQ(recall("Vocal", {"Vox"}), std::nullopt);
  EXPECT_THAT(recalls(), ElementsAre("Vocal.ptxp: Vox"));
  EXPECT_THAT(log.messages(), Contains(HasSubstr("trackPreset: 'Vocal' is entry 1 of 3")));
  EXPECT_THAT(log.messages(), Each(Not(StartsWith("reorder: "))));
}

TEST_F(PresetRecall, AMenuMissingFromOneReadOfTheWindowsIsReadAgain) {
  // Right after "recall" is typed, one read of the window list leaves the menu out and the next
  // shows it again.
  start(json{{"popUpsUnlisted", {{"afterKeys", 6}, {"reads", 1}}}});
  EXPECT_EQ(recall("Vocal Chain", {"Vox"}), std::nullopt);
  EXPECT_THAT(recalls(), ElementsAre("Vocal Chain.ptxp: Vox"));
}

TEST_F(PresetRecall, ANoticeThatTakesTheMenuFailsTheRecallNamingItAndTheStep) {
  // The notice comes up at the seventh key, the Right Arrow after "recall", and closes every menu.
  start(json{{"dialogs", {{{"title", "Missing AAX Plugins"}, {"trigger", "keyPress"}, {"count", 7}}}}});
  EXPECT_EQ(recall("Vocal Chain", {"Vox"}),
            "Track preset: Pro Tools\u2019 \u201CMissing AAX Plugins\u201D took the menu before 'Avid'");
  EXPECT_THAT(recalls(), IsEmpty());
}

TEST_F(PresetRecall, AnotherApplicationTakingTheFrontStopsTheKeysAndRecallsNothing) {
  // The other application takes the front at the fourth key press (the "l" of "recall").
  start(json{{"frontmost", {{"application", "org.orvin.standin.other"}, {"trigger", "keyPress"}, {"count", 4}}}});
  EXPECT_EQ(recall("Vocal Chain", {"Vox"}),
            "Track preset: Pro Tools lost the front before the Recall type-ahead \u2014 nothing more was typed");
  EXPECT_THAT(recalls(), IsEmpty());
  // The key that found the other application in front is the only one that reached it: the rest of
  // the word was withheld.
  std::vector<std::string> elsewhere;
  for (const auto& input : drivers->workstation().inputLog()) {
    if (input.down && input.effect == "landed in org.orvin.standin.other") elsewhere.push_back(input.payload);
  }
  EXPECT_EQ(elsewhere.size(), 1u);
}

}  // namespace
}  // namespace orvin2
