// The preset recall's menu path over preset trees made in a temporary folder: where a preset's file
// is found, the titles that lead to it, and trees that would trip a careless walk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackPresetRecall.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using MenuTitles = std::vector<std::string>;

// The folders have to be made first: an ofstream creates no missing folder and would fail without
// a word, leaving the tree short of a preset.
void touchPreset(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "{}";
}

// Gives each test a fresh preset tree and a second folder outside it. The constructor body runs
// after both temporary folders exist, so it can fill them straight away.
class PresetTree : public ::testing::Test {
 protected:
  PresetTree() {
    // The files that should be hard to find or to tell apart: an upper-case extension, hidden
    // folders, a .txt file bearing a preset's name, and two presets whose names differ only in
    // letter case. Those two sit in different folders, so they can coexist on a volume that
    // ignores case.
    for (const char* file : {"Avid/Vocal Chain.ptxp", "Avid/Drums/Kick Punch.ptxp", "Avid/Drums/Snare.PTXP",
                             "Bass DI.ptxp", "Guitars/Clean/Strat.ptxp", "Guitars/.hidden/Secret.ptxp",
                             ".Trash/Old.ptxp", "Guitars/Vocal Chain.txt", "Keys/vocal chain.ptxp",
                             "Keys/Caf\u00e9.ptxp"}) {
      touchPreset(root() / file);
    }
    touchPreset(outside.path() / "Mine" / "Lead.ptxp");
  }

  // The menu root is one level below the temporary folder, which leaves room for siblings that lie
  // outside the root but in the same place.
  fs::path root() const { return presets.path() / "Track Presets"; }

  std::vector<std::string> menuPath(const fs::path& searchFolder, const std::string& preset) {
    // There is no PTSL client here, so the path has to come from the files alone.
    ProToolsTrackPresetRecall recall({.ptsl = nullptr,
                                      .windowOps = *h.windowOps,
                                      .automator = *h.automator,
                                      .searchFolder = searchFolder,
                                      .menuRoot = root()});
    return recall.menuPath(preset);
  }

  ::testsupport::TemporaryFolder presets{"presets"};
  ::testsupport::TemporaryFolder outside{"presets-outside"};
  testsupport::AutomationHarness h;
};

TEST_F(PresetTree, APresetsPathIsItsFoldersBelowTheMenuRootThenItsName) {
  struct Case {
    fs::path searchFolder;
    std::string preset;
    MenuTitles expected;
    bool notFoundLogged;
  };
  const fs::path avid = root() / "Avid";
  // The search folder is tried first and the whole menu tree second, which is how "Strat" is found
  // from Avid. A preset found nowhere still gives a path, its bare name, along with the log line.
  // "Lead" gives a bare name too, but because its file was found outside the menu root, so nothing
  // is logged. The decomposed "Café" yields the precomposed title that the file was created with.
  const std::vector<Case> cases{
      {avid, "Vocal Chain", {"Avid", "Vocal Chain"}, false},
      {avid, "Kick Punch", {"Avid", "Drums", "Kick Punch"}, false},
      {avid, "Snare", {"Avid", "Drums", "Snare"}, false},                // upper-case extension
      {avid, "Bass DI", {"Bass DI"}, false},                             // not under Avid: the root's own file
      {avid, "Strat", {"Guitars", "Clean", "Strat"}, false},             // found on the second search
      {root(), "Strat", {"Guitars", "Clean", "Strat"}, false},
      {avid, "Caf" "e\u0301", {"Keys", "Caf\u00e9"}, false},           // canonically equivalent spelling
      {outside.path(), "Lead", {"Lead"}, false},                         // outside the menu root: no log line
      {avid, "vocal chain", {"Keys", "vocal chain"}, false},             // letter case counts
      {avid, "Secret", {"Secret"}, true},                                // inside a hidden folder
      {avid, "Old", {"Old"}, true},
      {avid, "Missing", {"Missing"}, true},
      {presets.path() / "nowhere", "Missing", {"Missing"}, true},
  };
  for (const Case& c : cases) {
    // A new capture for each row keeps a line logged for an earlier row from deciding this one.
    const platform::LogCapture log(testsupport::automationLog());
    EXPECT_EQ(menuPath(c.searchFolder, c.preset), c.expected) << c.preset << " under " << c.searchFolder;
    // A miss must log this exact text, whereas a hit is checked for the shorter phrase, so that a
    // line naming another folder would fail it as well.
    const std::string line = "trackPreset: '" + c.preset + "' not found under '" + c.searchFolder.string() +
                             "' or the menu tree — trying the menu root";
    if (c.notFoundLogged) EXPECT_THAT(log.messages(), Contains(line)) << c.preset;
    else EXPECT_THAT(log.messages(), Not(Contains(HasSubstr("not found under")))) << c.preset;
  }
}

TEST_F(PresetTree, MenuComponentsAreNoneOutsideTheRootAndTheBaseNameDirectlyInIt) {
  EXPECT_EQ(ProToolsTrackPresetRecall::menuComponents(root() / "Bass DI.ptxp", root()), MenuTitles{"Bass DI"});
  EXPECT_EQ(ProToolsTrackPresetRecall::menuComponents(root() / "Avid" / "X.ptxp", root() / ""),
            (MenuTitles{"Avid", "X"}));
  // A file outside the root gives nullopt and not an empty list, so a caller can tell it from a
  // path.
  EXPECT_EQ(ProToolsTrackPresetRecall::menuComponents(presets.path() / "X.ptxp", root()), std::nullopt);
  // "Track Presets2" begins with the root's own text. Folders must be compared as whole names,
  // since a plain string prefix would accept this file.
  EXPECT_EQ(ProToolsTrackPresetRecall::menuComponents(presets.path() / "Track Presets2" / "X.ptxp", root()),
            std::nullopt);
}

TEST_F(PresetTree, BadTreesEndTheSearchWithoutACrash) {
  // A symbolic link loop, a link to a folder outside and a flat folder of 10,000 files: the walk
  // neither goes round nor into the link, and still finds what is there.
  fs::create_directory_symlink(root(), root() / "Loop");
  fs::create_directory_symlink(outside.path() / "Mine", root() / "Linked");
  fs::create_directories(root() / "Many");
  for (int i = 0; i < 10000; ++i) std::ofstream(root() / "Many" / ("Preset " + std::to_string(i) + ".ptxp")) << "";

  EXPECT_EQ(menuPath(root(), "Preset 9999"), (MenuTitles{"Many", "Preset 9999"}));
  EXPECT_EQ(menuPath(root(), "Lead"), MenuTitles{"Lead"});
  // A bare "Lead" is also what menuPath gives for a file found outside the root, so the check
  // above can't settle whether the link was followed. Asking for the file itself does.
  EXPECT_EQ(ProToolsTrackPresetRecall::presetFile("Lead", root()), std::nullopt) << "the linked folder is not entered";
}

TEST_F(PresetTree, AWalkBeyondItsLimitGivesUpWithALogLine) {
  fs::path deep = root() / "Deep";
  // The loop includes the limit, so it adds kMaxSearchDepth + 1 folders below "Deep". With a limit
  // of 3 the file would lie in Deep/d/d/d/d.
  for (int i = 0; i <= ProToolsTrackPresetRecall::kMaxSearchDepth; ++i) deep /= "d";
  touchPreset(deep / "Buried.ptxp");
  const platform::LogCapture log(testsupport::automationLog());
  EXPECT_EQ(ProToolsTrackPresetRecall::presetFile("Buried", root()), std::nullopt);
  EXPECT_THAT(log.messages(), Contains(HasSubstr("trackPreset: gave up looking for 'Buried' under '" +
                                                 root().string() + "'")));
  EXPECT_EQ(ProToolsTrackPresetRecall::presetFile("", root()), std::nullopt);
  // A search folder that doesn't exist counts as nothing found and must not throw.
  EXPECT_EQ(ProToolsTrackPresetRecall::presetFile("Bass DI", presets.path() / "absent"), std::nullopt);
}

}  // namespace
}  // namespace orvin2
