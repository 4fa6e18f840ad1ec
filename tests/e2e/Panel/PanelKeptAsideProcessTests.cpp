// Damaged settings as a person meets them: plugin-host opens the panel from the assembled plug-in
// bundle over a settings file that does not read. The panel starts afresh, keeps the damaged file
// under the first free copy name, and its card says once what could not be read and where the copy
// is; a second damage keeps a second copy beside the first, and the next start says nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Platform/Paths/Paths.h"
#include "tests/e2e/Panel/PanelInHost.h"

namespace orvin2::e2e {
namespace {

class PanelKeptAsideProcessTest : public PanelInHostTest {
 protected:
  static fs::path settingsFile() { return platform::Paths::configuration() / "com.varda-co.orvin2.json"; }

  // Writes `bytes` over the settings file, as a crash mid-write or a stray edit would leave it.
  static void damageSettings(const std::string& bytes) {
    std::ofstream(settingsFile(), std::ios::binary | std::ios::trunc) << bytes;
  }

  // The steps that see the card name the settings and `copy`, then close it with its button.
  static std::vector<std::string> cardSteps(const fs::path& copy) {
    return {"wait-for-text:dialogTitle=Orvin 2 couldn't read your settings",
            "wait-for-text:dialogMessage=Orvin 2 went on with its defaults and kept the damaged copy here:",
            "wait-for-text:dialogDetail=" + copy.string(),
            "click:dialogButton:OK",
            "wait:300",
            "absent:keptAsideDialog"};
  }
};

TEST_F(PanelKeptAsideProcessTest, TwoDamagedSettingsFilesInARowLeaveTwoCopiesEachToldOnce) {
  const fs::path first = settingsFile().string() + ".unreadable";
  const fs::path second = settingsFile().string() + ".unreadable-2";

  damageSettings("{\"version\": 1, \"values\": {\"Orvin2.settings");
  testsupport::PluginHostRun run = open(cardSteps(first));
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(readFile(first), "{\"version\": 1, \"values\": {\"Orvin2.settings");

  // The second damage is kept beside the first copy, which stays as it was; the card names only
  // the new copy.
  damageSettings("not a settings file at all");
  run = open(cardSteps(second));
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(readFile(first), "{\"version\": 1, \"values\": {\"Orvin2.settings");
  EXPECT_EQ(readFile(second), "not a settings file at all");

  // Nothing more to tell at the next start.
  run = open({"wait-for:PanelRootView", "wait:1500", "absent:keptAsideDialog"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_FALSE(fs::exists(settingsFile().string() + ".unreadable-3"));
}

}  // namespace
}  // namespace orvin2::e2e
