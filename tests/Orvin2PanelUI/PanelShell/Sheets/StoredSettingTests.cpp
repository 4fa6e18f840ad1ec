// Stored settings as the views hold them: read as their default's kind, the default while the key is
// missing, written into the panel's suite, and followed: a write through any object of the process
// reaches every setting of that key.
#include <gmock/gmock.h>

#include <QCoreApplication>

#include <string>
#include <vector>

#include "Orvin2PanelUI/PanelShell/Sheets/StoredSetting.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"

namespace orvin2 {
namespace {

using testsupport::pumpUntil;

// Has to match the suite a StoredSetting uses when none is named, because most cases write here
// through Defaults and read through a setting that was never given a suite.
constexpr const char* kPanelSuite = "com.varda-co.orvin2";

TEST(StoredSettingTest, ReadsTheStoredValueAsItsDefaultsKindAndTheDefaultWhileMissing) {
  platform::Defaults suite(kPanelSuite);
  // The stored kinds differ from the defaults' kinds on purpose: the text "yes" is read as true,
  // the text "12" as the number 12, and the integer -6 as -6.0.
  suite.set("Orvin2.test.flag", platform::Value("yes"));
  suite.set("Orvin2.test.count", platform::Value(std::string("12")));
  suite.set("Orvin2.test.level", platform::Value(std::int64_t{-6}));
  struct Case {
    const char* key;
    QVariant defaultValue;
    QVariant expected;
  };
  const std::vector<Case> cases{
      {"Orvin2.test.flag", QVariant(false), QVariant(true)},
      {"Orvin2.test.count", QVariant(0), QVariant::fromValue(qlonglong{12})},
      {"Orvin2.test.level", QVariant(0.0), QVariant(-6.0)},
      {"Orvin2.test.missing", QVariant(true), QVariant(true)},
  };
  for (const Case& each : cases) {
    StoredSetting setting;
    // The default goes in before the key, so its kind is already known when the stored value is
    // looked up.
    setting.setDefaultValue(each.defaultValue);
    setting.setKey(each.key);
    EXPECT_EQ(setting.value(), each.expected) << each.key;
  }
}

TEST(StoredSettingTest, AWriteThroughOneReachesEverySettingOfItsKeyAndTheSuite) {
  StoredSetting seven;
  StoredSetting eight;
  for (StoredSetting* setting : {&seven, &eight}) {
    setting->setDefaultValue(true);
    setting->setKey("Orvin2.test.linked");
  }
  int eightChanges = 0;
  // Connected after both settings have their key, so the setup isn't counted and the single change
  // must come from the write.
  QObject::connect(&eight, &StoredSetting::valueChanged, [&eightChanges] { ++eightChanges; });

  seven.setValue(false);
  EXPECT_EQ(seven.value(), QVariant(false)) << "the writer sees its value at once";
  // The writer changes at once, but the other setting learns of it through the event loop and has
  // to be waited for.
  ASSERT_TRUE(pumpUntil([&] { return eight.value() == QVariant(false); }));
  EXPECT_EQ(eightChanges, 1);
  EXPECT_FALSE(platform::Defaults(kPanelSuite).boolValue("Orvin2.test.linked")) << "stored in the panel's suite";

  // Written past both settings, so the one that wrote earlier must follow as well.
  platform::Defaults(kPanelSuite).set("Orvin2.test.linked", platform::Value(true));
  EXPECT_TRUE(pumpUntil([&] { return seven.value() == QVariant(true) && eight.value() == QVariant(true); }));
}

TEST(StoredSettingTest, ASuiteThatCannotBeOpenedKeepsTheSettingInMemory) {
  StoredSetting setting;
  setting.setSuite("not/a/domain");
  setting.setDefaultValue(1.5);
  setting.setKey("Orvin2.test.zoom");
  EXPECT_EQ(setting.value(), QVariant(1.5));
  // The value changes from 1.5 to 2.5 even though there is no suite to store it in.
  setting.setValue(2.5);
  EXPECT_EQ(setting.value(), QVariant(2.5));
}

// A view without a panel context names no suite: the setting then reads the panel's own.
TEST(StoredSettingTest, AnEmptySuiteNameIsThePanelsOwnSuite) {
  platform::Defaults(kPanelSuite).set("Orvin2.test.empty", platform::Value(true));
  StoredSetting setting;
  setting.setSuite("com.example.other");
  setting.setDefaultValue(false);
  setting.setKey("Orvin2.test.empty");
  // The key is missing in this suite, so the default false shows. As the panel's suite holds true,
  // the two can't be mistaken for each other.
  EXPECT_EQ(setting.value(), QVariant(false));
  // Switching the suite reads the value again by itself; the key is not set a second time.
  setting.setSuite("");
  EXPECT_EQ(setting.suite(), QString::fromUtf8(kPanelSuite));
  EXPECT_EQ(setting.value(), QVariant(true));
}

}  // namespace
}  // namespace orvin2
