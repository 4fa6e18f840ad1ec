// The panel's navigation state: where a new panel starts, the names views read, and that each
// property tells its observers of a change, and only of a change.
#include <gmock/gmock.h>

#include <QVariant>

#include <map>
#include <string>

#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"

namespace orvin2 {
namespace {

// The values are read by property name and as text, the way a view binds to them, so renaming a
// property or changing the text of a state fails here.
TEST(PanelNavigation, ANewPanelShowsTheDashboardWithTheFirstPagesAndNoSheet) {
  PanelNavigation navigation;
  EXPECT_EQ(navigation.property("currentState").toString(), "dashboard");
  EXPECT_EQ(navigation.property("importSubScreen").toString(), "editor");
  EXPECT_EQ(navigation.property("exportSubScreen").toString(), "prints");
  EXPECT_FALSE(navigation.property("isPresentingSettings").toBool());
  EXPECT_FALSE(navigation.property("isPresentingImportWizard").toBool());
}

// The counters are keyed by property, so a signal sent for the wrong property shows up as a wrong
// count under another key.
TEST(PanelNavigation, EachPropertySignalsItsChangesOnly) {
  PanelNavigation navigation;
  std::map<std::string, int> signalled;
  QObject::connect(&navigation, &PanelNavigation::currentStateChanged, [&] { ++signalled["state"]; });
  QObject::connect(&navigation, &PanelNavigation::importSubScreenChanged, [&] { ++signalled["import"]; });
  QObject::connect(&navigation, &PanelNavigation::exportSubScreenChanged, [&] { ++signalled["export"]; });
  QObject::connect(&navigation, &PanelNavigation::isPresentingSettingsChanged, [&] { ++signalled["settings"]; });
  QObject::connect(&navigation, &PanelNavigation::isPresentingImportWizardChanged, [&] { ++signalled["wizard"]; });

  for (int round = 0; round < 2; ++round) {  // the second round sets the same values again
    navigation.setCurrentState(AppState::exportScreen);
    navigation.setImportSubScreen(ImportScreens::sessionSettings);
    navigation.setExportSubScreen(ExportScreens::printSettings);
    navigation.setPresentingSettings(true);
    // This one is set by name through Qt's property system, so its write path is covered as well
    // as its signal.
    navigation.setProperty("isPresentingImportWizard", true);
  }
  navigation.setCurrentState(AppState::exportScreen);
  // Comparing the whole map catches a missing signal as well as an extra one. The state was set to
  // export three times, yet its count is 1.
  EXPECT_EQ(signalled, (std::map<std::string, int>{{"state", 1}, {"import", 1}, {"export", 1}, {"settings", 1},
                                                   {"wizard", 1}}));
  // The text differs from the enumerator exportScreen, since export is a C++ keyword and cannot be
  // an enumerator's name.
  EXPECT_EQ(navigation.property("currentState").toString(), "export");
  EXPECT_EQ(navigation.property("importSubScreen").toString(), "sessionSettings");
  EXPECT_EQ(navigation.property("exportSubScreen").toString(), "printSettings");
  EXPECT_TRUE(navigation.isPresentingImportWizard());
}

}  // namespace
}  // namespace orvin2
