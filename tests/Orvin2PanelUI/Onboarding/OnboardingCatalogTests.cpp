/*
 * Pins the tour's catalogue as data and holds it against the interface it points at. The first
 * tests compare the blocks with fixed tables: their order, step counts, follow-up offers, ids,
 * gates and clips, both in full and with the Pro Tools check steps left out. A further test reads
 * the QML sources as text, collects the names views are tagged with, and requires steps and tags
 * to agree in both directions. The last ones cover gate equality and the conversion between
 * anchors and their names. A change to the catalogue usually needs the matching number or row
 * changed here.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingCatalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;

// Keeps the steps' order, so a comparison with `ElementsAre` checks the sequence as well as the
// membership.
std::vector<std::string> StepIDs(const OnboardingBlock& block) {
  std::vector<std::string> ids;
  for (const auto& step : block.steps) ids.push_back(step.id);
  return ids;
}

// The counts with and without the check steps differ by two for import and by one for organize and
// export, while the two settings blocks have nothing to leave out. The full counts add up to 12 +
// 11 + 21 + 3 + 3 = 50, the number of unique ids expected further down.
TEST(OnboardingCatalogTest, BlocksComeInCatalogueOrderWithTheirStepCountsAndOffers) {
  struct Row {
    std::string id;
    std::size_t steps;
    std::size_t walked;  // without the Pro Tools check steps
    std::optional<std::string> next;
  };
  const std::vector<Row> expected{
      {"import", 12, 10, "import-settings"}, {"organize", 11, 10, std::nullopt}, {"export", 21, 20, "export-settings"},
      {"import-settings", 3, 3, std::nullopt}, {"export-settings", 3, 3, std::nullopt},
  };
  const auto& blocks = OnboardingCatalog::blocks();
  // Must stop the test on a mismatch, because the loop below indexes the blocks by the table's
  // length.
  ASSERT_EQ(blocks.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(blocks[i].id, expected[i].id);
    EXPECT_EQ(blocks[i].steps.size(), expected[i].steps);
    EXPECT_EQ(blocks[i].withoutProToolsCheck().steps.size(), expected[i].walked);
    EXPECT_EQ(blocks[i].nextBlockID, expected[i].next);
    for (const auto& step : blocks[i].steps) EXPECT_EQ(step.pipStyle, PresenterStyle::mini) << step.id;
  }
}

// A card over a workspace's bottom bar names the bar's trailing button as it reads on that step's
// page: in import and organize "Next" on the editor and the mode's own action on the session
// settings; in export the prints page's "Print settings", then "Print".
TEST(OnboardingCatalogTest, ACardOverTheBottomBarNamesItsButtonAsItReads) {
  const std::map<std::string, std::string> buttons{
      {"import-3", "Next"},          {"import-5", "Import"}, {"organize-3", "Next"}, {"organize-5", "Organize"},
      {"export-3", "Print settings"}, {"export-5", "Print"}};
  std::set<std::string> checked;
  for (const OnboardingBlock& block : OnboardingCatalog::blocks()) {
    for (const OnboardingStep& step : block.steps) {
      if (step.anchor != OnboardingAnchorID::wizardCommitBar) continue;
      SCOPED_TRACE(step.id);
      const auto button = buttons.find(step.id);
      // An assertion, since the iterator is read below. A new step anchored to the bar has to be
      // added to the table before this test passes.
      ASSERT_NE(button, buttons.end()) << "a card over the bar the table does not know";
      std::smatch named;
      // Captures the shortest text after "click" that is followed by " below" or a full stop, so
      // "Click Print settings below" gives "Print settings". The matches point into `step.text`,
      // which stays alive because the loops hold references into the catalogue.
      ASSERT_TRUE(std::regex_search(step.text, named, std::regex("[Cc]lick (.+?)(?: below|\\.)"))) << step.text;
      EXPECT_EQ(named[1].str(), button->second) << step.text;
      checked.insert(step.id);
    }
  }
  // Each id in the set was found in the table, so equal sizes mean that every row was met. A row
  // whose step was renamed or moved off the bar would otherwise go unnoticed.
  EXPECT_EQ(checked.size(), buttons.size());
}

TEST(OnboardingCatalogTest, LookupIsExactAndNamesBlocksOnly) {
  ASSERT_NE(OnboardingCatalog::block("import-settings"), nullptr);
  // Compares addresses: the lookup returns the catalogue's own block, not a copy. The index 3
  // follows the order pinned in the first test.
  EXPECT_EQ(OnboardingCatalog::block("import-settings"), &OnboardingCatalog::blocks()[3]);
  // A difference in case alone is enough to miss, and a miss is reported as a null pointer, which
  // callers have to check for.
  EXPECT_EQ(OnboardingCatalog::block("Import"), nullptr);
  EXPECT_EQ(OnboardingCatalog::block(""), nullptr);
  EXPECT_EQ(OnboardingCatalog::block("iset-1"), nullptr);
}

TEST(OnboardingCatalogTest, TheWalkedImportLeavesOutTheProToolsStepAndTheDestinationChoice) {
  EXPECT_THAT(StepIDs(OnboardingCatalog::importFlow().withoutProToolsCheck()),
              ElementsAre("import-1", "import-2a", "import-2b", "import-2c", "import-2d", "import-3", "import-4a",
                          "import-4c", "import-5", "import-6"));
  EXPECT_EQ(OnboardingCatalog::organizeFlow().withoutProToolsCheck().steps.front().id, "organize-1");
  EXPECT_EQ(OnboardingCatalog::exportFlow().withoutProToolsCheck().steps.front().id, "export-1");
  // Compares whole blocks, not just ids: with no check step to leave out, the result must equal
  // the original in all that block equality covers.
  EXPECT_EQ(OnboardingCatalog::importSettings().withoutProToolsCheck(), OnboardingCatalog::importSettings());
  EXPECT_EQ(OnboardingCatalog::exportSettings().withoutProToolsCheck(), OnboardingCatalog::exportSettings());
}

TEST(OnboardingCatalogTest, StepIDsAreUniqueAcrossTheCatalogue) {
  std::set<std::string> seen;
  for (const auto& block : OnboardingCatalog::blocks()) {
    // `insert` reports false for an id that is already there, so a duplicate is named at the step
    // where it appears the second time.
    for (const auto& step : block.steps) EXPECT_TRUE(seen.insert(step.id).second) << step.id;
  }
  EXPECT_EQ(seen.size(), 50u);
}

TEST(OnboardingCatalogTest, StepsCarryTheirGatesPanesClipsAndFlags) {
  const auto& importSteps = OnboardingCatalog::importFlow().steps;
  // The indexes in this test count the full flow, check steps included: "import-4c" is at 9 here
  // but at 7 in the walked list. The id is checked alongside the flags, so a step inserted earlier
  // shows up as a wrong id and not only as puzzling values.
  const auto& routing = importSteps[9];
  EXPECT_EQ(routing.id, "import-4c");
  EXPECT_EQ(routing.appEvent, OnboardingInteraction::routingPick);
  EXPECT_EQ(routing.interactionsRequired, 1);
  EXPECT_EQ(routing.importSubScreen, ImportScreens::sessionSettings);
  EXPECT_EQ(routing.exportSubScreen, std::nullopt);
  EXPECT_TRUE(importSteps[0].offersDemoMaterial);
  EXPECT_EQ(importSteps[0].gate, OnboardingGate::event(OnboardingGate::Kind::filesImported));
  EXPECT_TRUE(importSteps[11].hidesCard);

  const auto& organizeRouting = OnboardingCatalog::organizeFlow().steps[8];
  EXPECT_EQ(organizeRouting.id, "organize-4");
  // Organize reuses the import flow's narration for its routing step, so the clip's name
  // deliberately does not match the step's id.
  EXPECT_EQ(organizeRouting.audioName, "voice-import-4c");

  const auto& exportSteps = OnboardingCatalog::exportFlow().steps;
  EXPECT_EQ(exportSteps[8].id, "export-2g");
  EXPECT_TRUE(exportSteps[8].rendersInPrintEditor);
  EXPECT_TRUE(exportSteps[8].leavesUIOpen);
  // The print settings steps play their presenter clips out of step order.
  EXPECT_EQ(exportSteps[15].videoName, "onb-export-4d");
  EXPECT_EQ(exportSteps[16].videoName, "onb-export-4b");
  EXPECT_EQ(exportSteps[17].videoName, "onb-export-4e");
  EXPECT_EQ(exportSteps[18].videoName, "onb-export-4c");

  const auto& exportPane = OnboardingCatalog::exportSettings().steps[1];
  // This step has no target on screen and is tied to a settings pane through its gate, so the tag
  // check below skips it.
  EXPECT_EQ(exportPane.anchor, std::nullopt);
  EXPECT_EQ(exportPane.gate, OnboardingGate::settingsPane(SettingsSection::exportSection));
  for (const auto* block : {&OnboardingCatalog::importSettings(), &OnboardingCatalog::exportSettings()}) {
    for (const auto& step : block->steps) EXPECT_EQ(step.audioName, std::nullopt) << step.id;
  }
}

// Every view tagged for the tour in the panel's and the editor's QML sources: anchor raw value to
// the files that tag it (`OnboardingAnchor.id: "name"`, or a condition choosing between names).
std::map<std::string, std::set<std::string>> TaggedAnchors(std::string& reportsControlFrames) {
  std::map<std::string, std::set<std::string>> tagged;
  // Takes the rest of the line after the property name. A condition choosing between two names is
  // therefore read whole, provided that it stands on one line.
  const std::regex tag(R"(OnboardingAnchor\.id:\s*([^\n]*))");
  // The custom delimiter is needed because the pattern itself contains a closing bracket followed
  // by a quote, which would end a plain raw string. Only names made of letters match.
  const std::regex quoted(R"re("([A-Za-z]+)")re");
  for (const char* folder : {"Orvin2PanelUI", "OrvinEditorEngine"}) {
    // Throws if the folder does not exist, so a wrong source directory fails the test instead of
    // giving an empty result.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(ORVIN_SOURCE_DIR) / folder)) {
      if (entry.path().extension() != ".qml") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      // A named copy, because the regex iterators keep pointers into the string they search; a
      // temporary would be gone by the time they advance. The same holds for `expression` below.
      const std::string source = text.str();
      const std::string file = entry.path().filename().string();
      // Stays as the caller passed it when no source contains the call, so an empty string
      // afterwards means that no view reports the frames.
      if (source.find("reportControlFrames(") != std::string::npos) reportsControlFrames = file;
      for (auto at = std::sregex_iterator(source.begin(), source.end(), tag); at != std::sregex_iterator(); ++at) {
        const std::string expression = (*at)[1];
        for (auto name = std::sregex_iterator(expression.begin(), expression.end(), quoted); name != std::sregex_iterator();
             ++name) {
          tagged[(*name)[1]].insert(file);
        }
      }
    }
  }
  return tagged;
}

// A step whose target no view tags has no spotlight: the user is told to use a control the tour
// cannot show. The two editor clusters are measured from the control bar's frames instead.
TEST(OnboardingCatalogTest, EveryStepsTargetIsTaggedOnAViewAndEveryTagNamesAnAnchor) {
  std::string reportsControlFrames;
  const auto tagged = TaggedAnchors(reportsControlFrames);
  // Without any tags the loop over them further down would pass with nothing checked.
  ASSERT_FALSE(tagged.empty()) << "no QML read under " << ORVIN_SOURCE_DIR;
  for (const auto& block : OnboardingCatalog::blocks()) {
    for (const auto& step : block.steps) {
      if (!step.anchor) continue;
      // These two are exempt from the tag lookup, but not from checking: some view has to report
      // the control frames they are measured from.
      if (*step.anchor == OnboardingAnchorID::vizCenterCluster || *step.anchor == OnboardingAnchorID::vizTrailingCluster) {
        EXPECT_FALSE(reportsControlFrames.empty()) << step.id << ": no view reports the editor's control frames";
        continue;
      }
      const std::string name(platform::rawValue(*step.anchor));
      EXPECT_TRUE(tagged.contains(name)) << step.id << " points at " << name << ", which no view tags";
    }
  }
  // The views the spotlights' zones visit, too.
  for (const char* zone : {"workflowDropZone", "organizePTStatus", "organizeOpenSession", "exportPTStatus",
                           "exportOpenSession", "importRoutingPicker", "importPlacementImportAt",
                           "importPlacementTracks", "importDestinationPicker", "wizardFooter"}) {
    EXPECT_TRUE(tagged.contains(zone)) << zone << " is tagged on no view";
  }
  // The opposite direction: a tag with a misspelt name belongs to no anchor, and no step could
  // reach that view. A name is in the map only once a file was added for it, so `files.begin()`
  // can be read.
  for (const auto& [name, files] : tagged) {
    EXPECT_TRUE(platform::fromRawValue<OnboardingAnchorID>(name).has_value())
        << name << " tagged in " << *files.begin() << " is no anchor";
  }
}

// The second pair differs in kind although both concern processing, and the first has one kind
// with two values. A default gate equals the event gate of kind `none`, so a step without a gate
// compares as such.
TEST(OnboardingGateTest, GatesAreEqualOnlyWhenKindAndValueAgree) {
  EXPECT_NE(OnboardingGate::importPane(ImportScreens::editor), OnboardingGate::importPane(ImportScreens::sessionSettings));
  EXPECT_NE(OnboardingGate::navigated(AppState::processing), OnboardingGate::event(OnboardingGate::Kind::processingFinished));
  EXPECT_EQ(OnboardingGate::navigated(AppState::processing), OnboardingGate::navigated(AppState::processing));
  EXPECT_EQ(OnboardingGate(), OnboardingGate::event(OnboardingGate::Kind::none));
}

TEST(OnboardingAnchorIDTest, RawValuesAreTheCaseNamesReadBackExactly) {
  const auto all = platform::allCases<OnboardingAnchorID>();
  // The count and the two ends pin the enumeration, so adding an anchor means raising 45, and one
  // added at either end also changes the name expected there.
  ASSERT_EQ(all.size(), 45u);
  EXPECT_EQ(platform::rawValue(all.front()), "startImportColumn");
  EXPECT_EQ(platform::rawValue(all.back()), "settingsExportCategories");
  for (const auto anchor : all) EXPECT_EQ(platform::fromRawValue<OnboardingAnchorID>(platform::rawValue(anchor)), anchor);
  EXPECT_EQ(platform::fromRawValue<OnboardingAnchorID>("startRecents"), OnboardingAnchorID::startRecents);
  // Reading back is case-sensitive, and an unknown or empty name gives no value rather than some
  // default anchor. The tag check above depends on this to catch a wrong name.
  EXPECT_EQ(platform::fromRawValue<OnboardingAnchorID>("StartRecents"), std::nullopt);
  EXPECT_EQ(platform::fromRawValue<OnboardingAnchorID>(""), std::nullopt);
}

}  // namespace
}  // namespace orvin2
