// What the panel's toolbar shows on each screen and page, its buttons' states and texts, and what
// the settings button does during an onboarding.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "Orvin2PanelUI/Navigation/PanelToolbarRules.h"

namespace orvin2 {
namespace {

namespace ToolbarRules = PanelToolbarRules;
using A = AppState;

TEST(PanelToolbarRules, ItemsByScreenPageSelectionOnboardingAndUpdate) {
  struct Row {
    std::string what;
    ToolbarRules::Inputs inputs;
    ToolbarRules::Items expected;
  };
  //                       prints routing counter update bell settings
  const ToolbarRules::Items onlyBell{false, false, false, false, true, true};
  const ToolbarRules::Items onlySettings{false, false, false, false, false, true};
  const std::vector<Row> table{
      {"dashboard", {false, A::dashboard, ImportScreens::editor, ExportScreens::prints, false, false}, onlyBell},
      {"dashboard, update offered",
       {false, A::dashboard, ImportScreens::editor, ExportScreens::prints, false, true},
       {false, false, false, true, true, true}},
      {"queue, pages on their lists",
       {false, A::processing, ImportScreens::sessionSettings, ExportScreens::prints, true, false}, onlyBell},
      {"export, prints list",
       {false, A::exportScreen, ImportScreens::editor, ExportScreens::prints, false, false},
       {true, false, false, false, true, true}},
      {"export, print settings",
       {false, A::exportScreen, ImportScreens::sessionSettings, ExportScreens::printSettings, true, false}, onlyBell},
      {"import, editor", {false, A::import, ImportScreens::editor, ExportScreens::prints, true, false}, onlyBell},
      {"import, session settings, nothing selected",
       {false, A::import, ImportScreens::sessionSettings, ExportScreens::prints, false, false},
       {false, true, false, false, true, true}},
      {"organize, session settings, a row selected",
       {false, A::organize, ImportScreens::sessionSettings, ExportScreens::prints, true, false},
       {false, true, true, false, true, true}},
      {"onboarding on the prints list",
       {true, A::exportScreen, ImportScreens::editor, ExportScreens::prints, false, true}, onlySettings},
      {"onboarding on session settings",
       {true, A::organize, ImportScreens::sessionSettings, ExportScreens::prints, true, true}, onlySettings},
  };
  for (const Row& row : table) EXPECT_EQ(ToolbarRules::items(row.inputs), row.expected) << row.what;
}

TEST(PanelToolbarRules, ButtonStatesAndTexts) {
  EXPECT_EQ(ToolbarRules::deletePrints(0), (ToolbarRules::ButtonState{false, "Select prints to delete"}));
  EXPECT_EQ(ToolbarRules::deletePrints(1), (ToolbarRules::ButtonState{true, "Delete the 1 selected print"}));
  EXPECT_EQ(ToolbarRules::deletePrints(4), (ToolbarRules::ButtonState{true, "Delete the 4 selected prints"}));
  EXPECT_EQ(ToolbarRules::deletePrintsQuestion(1), "Delete 1 print?");
  EXPECT_EQ(ToolbarRules::deletePrintsQuestion(12), "Delete 12 prints?");
  EXPECT_EQ(ToolbarRules::refreshExport(true), (ToolbarRules::ButtonState{true, "Refresh tracks and I/O from Pro Tools"}));
  EXPECT_EQ(ToolbarRules::refreshExport(false),
            (ToolbarRules::ButtonState{false, "Open a Pro Tools session to re-read its tracks and I/O"}));
  EXPECT_EQ(ToolbarRules::bellHelp(false), "What's new");
  EXPECT_EQ(ToolbarRules::bellHelp(true), "What's new, unread");
  EXPECT_EQ(ToolbarRules::updateItemLabel("Orvin Panel", "2.4.1"), "Update available, Orvin Panel 2.4.1");
}

TEST(PanelToolbarRules, TheSettingsButtonDuringAnOnboarding) {
  using P = ToolbarRules::SettingsPress;
  EXPECT_EQ(ToolbarRules::settingsPress(true, true), P::advanceOnboarding) << "the tour waits for the settings";
  EXPECT_EQ(ToolbarRules::settingsPress(false, true), P::dismissOnboardingThenOpenSettings);
  EXPECT_EQ(ToolbarRules::settingsPress(false, false), P::openSettings);
  EXPECT_EQ(ToolbarRules::settingsPress(false, true, true), P::openSettings) << "the settings' card offers the block";
}

TEST(PanelToolbarRules, ANotificationPageTakesTheKeyWindowOrAFixedRoom) {
  EXPECT_EQ(ToolbarRules::notificationPageRoom(std::nullopt), (ToolbarRules::PageRoom{358, 780}));
  EXPECT_EQ(ToolbarRules::notificationPageRoom(ToolbarRules::PageRoom{1250, 700}), (ToolbarRules::PageRoom{1250, 700}));
}

}  // namespace
}  // namespace orvin2
