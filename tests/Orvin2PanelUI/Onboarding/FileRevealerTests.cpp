// The file revealer as the walkthrough's demo-material row uses it: on a session bus of its own
// (the program's dbus run, ORVIN_DBUS_TESTS) a file manager of the test's answers ShowItems with the
// files' addresses, or refuses, and the revealer falls back to opening the folder; without a bus the
// folder opens at once; nothing to show, or a folder that will not open, is a failure.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "Orvin2PanelUI/CoreManagers/FileRevealer.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using Outcome = FileRevealer::Outcome;

// A file manager on a bus connection of its own, as another process would be.
class TestFileManager : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  explicit TestFileManager(bool refuses) : refuses_(refuses), bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kName)) {
    bus_.registerObject(FileRevealer::kPath, this, QDBusConnection::ExportAllSlots);
    bus_.registerService(FileRevealer::kService);
  }
  ~TestFileManager() override {
    bus_.unregisterService(FileRevealer::kService);
    bus_.unregisterObject(FileRevealer::kPath);
    QDBusConnection::disconnectFromBus(kName);
  }
  QStringList shown;

 public slots:
  void ShowItems(const QStringList& uris, const QString& startupId) {
    static_cast<void>(startupId);
    if (refuses_) {
      sendErrorReply(QDBusError::Failed, "no window");
      return;
    }
    shown = uris;
  }

 private:
  static constexpr const char* kName = "test-file-manager";
  bool refuses_;
  QDBusConnection bus_;
};

bool BusTestsEnabled() { return std::getenv("ORVIN_DBUS_TESTS") != nullptr; }

struct Reveal {
  std::vector<fs::path> opened;
  std::optional<Outcome> outcome;
};

// Reveals `files` through a revealer on `bus` whose folder opener answers `opens`, and waits for it.
Reveal RevealOn(QDBusConnection bus, const std::vector<fs::path>& files, bool opens) {
  Reveal result;
  FileRevealer revealer(std::move(bus), [&](const fs::path& folder) {
    result.opened.push_back(folder);
    return opens;
  });
  revealer.reveal(files, [&](Outcome outcome) { result.outcome = outcome; });
  static_cast<void>(QTest::qWaitFor([&] { return result.outcome.has_value(); }, 10000));
  return result;
}

const std::vector<fs::path> kFiles{"/demo/Audio/01_Kick.wav", "/demo/Audio/53 Lead Vox.wav"};

TEST(FileRevealer, WithoutABusOpensTheFolderOrFails) {
  const QDBusConnection none("no bus");
  ASSERT_FALSE(none.isConnected());
  struct Case {
    std::vector<fs::path> files;
    bool opens;
    Outcome expected;
    std::vector<fs::path> opened;
  };
  const Case cases[] = {
      {kFiles, true, Outcome::folderOpened, {"/demo/Audio"}},
      {kFiles, false, Outcome::failed, {"/demo/Audio"}},
      {{}, true, Outcome::failed, {}},
  };
  for (const Case& c : cases) {
    const Reveal reveal = RevealOn(none, c.files, c.opens);
    EXPECT_EQ(reveal.outcome, c.expected) << c.files.size() << " files, opener " << c.opens;
    EXPECT_EQ(reveal.opened, c.opened);
  }
}

TEST(FileRevealer, AsksTheFileManagerToSelectTheFilesAndFallsBackWhenItRefuses) {
  if (!BusTestsEnabled()) GTEST_SKIP() << "the bus tests run only under dbus-run-session (ORVIN_DBUS_TESTS)";
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  {
    TestFileManager manager(false);
    const Reveal reveal = RevealOn(QDBusConnection::sessionBus(), kFiles, true);
    EXPECT_EQ(reveal.outcome, Outcome::selected);
    EXPECT_TRUE(reveal.opened.empty()) << "no folder opens beside the selection";
    EXPECT_EQ(manager.shown, (QStringList{"file:///demo/Audio/01_Kick.wav", "file:///demo/Audio/53%20Lead%20Vox.wav"}));
  }
  {
    TestFileManager manager(true);
    const Reveal reveal = RevealOn(QDBusConnection::sessionBus(), kFiles, true);
    EXPECT_EQ(reveal.outcome, Outcome::folderOpened);
    EXPECT_EQ(reveal.opened, std::vector<fs::path>{"/demo/Audio"});
  }
}

}  // namespace
}  // namespace orvin2

#include "FileRevealerTests.moc"
