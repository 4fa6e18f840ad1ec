// The settings published to views: two panels' stores over one defaults suite, written from the
// GUI thread and from a worker thread, each hearing every settings change on the GUI thread.
#include "Orvin2PanelUI/CoreManagers/Settings/PanelSettingsStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <memory>
#include <thread>
#include <vector>

#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManager.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

constexpr const char* kSuite = "com.varda-co.orvin2";

// One panel's view of the settings: its own Defaults object of the suite, manager and store.
struct PanelSettings {
  PanelSettings(const std::filesystem::path& config, const DefaultSessionTemplate& defaultTemplate)
      : defaults(kSuite, config),
        store(defaults, std::make_shared<SettingsManager>(SettingsManager::Dependencies{
                            .defaults = defaults, .defaultTemplate = defaultTemplate, .paletteCells = {}})) {}

  platform::Defaults defaults;
  PanelSettingsStore store;
};

// Counts a store's settingsChanged and records its settingChanged keys.
struct Heard {
  explicit Heard(PanelSettingsStore& store) {
    QObject::connect(&store, &PanelSettingsStore::settingsChanged, [this] { ++changes; });
    QObject::connect(&store, &PanelSettingsStore::settingChanged,
                     [this](const QString& key) { keys.push_back(key.toStdString()); });
  }
  int changes = 0;
  std::vector<std::string> keys;
};

class PanelSettingsStoreTest : public ::testing::Test {
 protected:
  testsupport::TemporaryFolder folder_{"settings-store"};
  DefaultSessionTemplate template_{{.resources = {}, .supportRoot = folder_.path() / "support"}};
  PanelSettings panel7_{folder_.path() / "config", template_};
  PanelSettings panel8_{folder_.path() / "config", template_};
};

TEST_F(PanelSettingsStoreTest, ASettingsWriteInOnePanelReRendersTheOtherOnTheGuiThread) {
  Heard seenBy8(panel8_.store);
  QThread* emittedOn = nullptr;
  QObject::connect(&panel8_.store, &PanelSettingsStore::settingsChanged, [&] { emittedOn = QThread::currentThread(); });

  // From a worker thread, as a background writer would: nothing is emitted there.
  std::thread worker([&] { panel7_.store.setExportCategorySourceMode("folders"); });
  worker.join();
  EXPECT_EQ(seenBy8.changes, 0) << "observers of the defaults run on the writer's thread; the store posts";
  QCoreApplication::processEvents();
  ASSERT_EQ(seenBy8.changes, 1);
  EXPECT_EQ(emittedOn, QCoreApplication::instance()->thread());
  EXPECT_EQ(seenBy8.keys, std::vector<std::string>{"Orvin2.settings.exportCategorySourceMode"});
  EXPECT_EQ(panel8_.store.exportCategorySourceMode(), QString("folders"));
  EXPECT_EQ(panel8_.store.revision(), 1u);
}

TEST_F(PanelSettingsStoreTest, EveryObserverOfEveryStoreHearsEachChangeAndOtherKeysAreIgnored) {
  Heard seenBy7(panel7_.store);
  Heard seenBy8(panel8_.store);
  int secondObserverOf8 = 0;
  QObject::connect(&panel8_.store, &PanelSettingsStore::settingsChanged, [&] { ++secondObserverOf8; });

  panel8_.store.restoreDefaults();  // removes and sets several keys
  panel7_.defaults.set("panel.access.welcomeSeen", platform::Value(true));  // not a setting of the manager
  QCoreApplication::processEvents();
  EXPECT_GT(seenBy7.changes, 0);
  EXPECT_EQ(seenBy7.keys, seenBy8.keys);
  EXPECT_EQ(secondObserverOf8, seenBy8.changes);
  EXPECT_THAT(seenBy7.keys, ::testing::Not(::testing::Contains("panel.access.welcomeSeen")));
  EXPECT_TRUE(panel7_.store.manager().consumeShippedFavoritesRestore());
}

TEST_F(PanelSettingsStoreTest, AStoreThatIsGoneHearsNothingAndPostedChangesAreDropped) {
  auto panel9 = std::make_unique<PanelSettings>(folder_.path() / "config", template_);
  int heardBy9 = 0;
  QObject::connect(&panel9->store, &PanelSettingsStore::settingsChanged, [&] { ++heardBy9; });
  panel7_.store.setExportCategorySourceMode("folders");  // posted to 9, not yet delivered
  panel9.reset();
  panel7_.store.setExportCategorySourceMode("routing");
  QCoreApplication::processEvents();
  EXPECT_EQ(heardBy9, 0);
}

}  // namespace
}  // namespace orvin2
