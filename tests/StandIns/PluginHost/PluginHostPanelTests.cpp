// The panel in the host's window: plugin-host open's screenshot of two instances, and in this
// process the plug-in's GUI placing the panel, or its fallback text, into a container item: a
// missing library (and reopening once it is back), a library without the view export, and the
// bundle's panel beside the real helper it starts (the Accessibility gate, then the dashboard).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <QVariant>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "Platform/Accessibility/AccessibilityTrust.h"
#include "StandIns/PluginHost/PanelHostWindow.h"
#include "StandIns/PluginHost/PluginHost.h"
#include "tests/StandIns/PluginHost/PanelInWindow.h"
#include "tests/StandIns/PluginHost/PluginHostProcess.h"
#include "tests/Support/ProgramsRunningFrom.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;
using testsupport::PanelInWindow;

// How many pixels of a region are bright (text drawn on the panel's dark ground).
int BrightPixels(const QImage& image, const QRect& region) {
  int bright = 0;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    for (int x = region.left(); x <= region.right(); ++x) {
      if (qGray(image.pixel(x, y)) > 200) ++bright;
    }
  }
  return bright;
}

// Every panel view starts its helper from the test's own data folder when it appears; the helpers
// a test's panels started are stopped when it ends, so no test finds one it did not start.
class PanelOfTheBundle : public testing::Test {
 protected:
  void TearDown() override { testsupport::StopProgramsRunningFrom(std::getenv("XDG_DATA_HOME")); }
};

using PluginHostOpen = PanelOfTheBundle;

TEST_F(PluginHostOpen, TheScreenshotShowsBothPanelsSideBySideWithTheirText) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::string screenshot =
      std::string(ORVIN_OPEN_SCREENSHOT_STEM) + "-" + (platform != nullptr ? platform : "default") + ".png";
  std::filesystem::remove(screenshot);
  const testsupport::PluginHostRun run = testsupport::RunPluginHost(
      {"open", "--bundle", ORVIN_PRODUCT_BUNDLE, "--instances", "7,8", "--screenshot", screenshot});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, HasSubstr("instance 7: panel 342x765\ninstance 8: panel 342x765\n"));
  EXPECT_THAT(run.output, HasSubstr("screenshot " + screenshot + " 692x765 written"));
  EXPECT_EQ(run.errorLinesWith("UI library loaded").size(), 1u) << run.errors;

  const QImage image(QString::fromStdString(screenshot));
  ASSERT_FALSE(image.isNull());
  ASSERT_EQ(image.size(), QSize(2 * 342 + standin::PanelHostWindow::kGap, 765));
  const int second = 342 + standin::PanelHostWindow::kGap;
  const QRgb gap = image.pixel(342 + 2, 700);
  for (const int left : {0, second}) {
    // Each container is filled by its own panel: the screen surface as its ground, the settings
    // button drawn at the toolbar's trailing end and nothing at its leading end, the divider under
    // the toolbar, and text below it (the dashboard, or the gate once the helper answered).
    EXPECT_EQ(image.pixel(left + 5, 700), qRgb(38, 38, 38)) << left;
    EXPECT_NE(image.pixel(left + 5, 700), gap) << left;
    EXPECT_GT(BrightPixels(image, QRect(left + 296, 8, 36, 36)), 10) << left;
    EXPECT_EQ(BrightPixels(image, QRect(left, 0, 200, 48)), 0) << left;
    EXPECT_GT(BrightPixels(image, QRect(left, 60, 342, 705)), 200) << left;
    bool divided = false;
    for (int y = 40; y < 64 && !divided; ++y) {
      divided = qGray(image.pixel(left + 20, y)) > 38 && image.pixel(left + 20, y) == image.pixel(left + 320, y);
    }
    EXPECT_TRUE(divided) << left;
  }
}

// A copy of a bundle in a temporary folder, whose panel library can be taken away and put back. The
// copy's library is a link to the bundle's own: one process loads one panel library image (its views'
// QML module registers once per process), whichever bundle a test opens.
class PanelBundleCopy {
 public:
  explicit PanelBundleCopy(const std::filesystem::path& bundle) : folder_("panel-bundle") {
    std::filesystem::copy(bundle, path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(library());
    std::filesystem::create_symlink(bundle / "Contents/Frameworks/libOrvin2PanelUI.so", library());
  }
  std::filesystem::path path() const { return folder_.path() / "Orvin Panel.aaxplugin"; }
  std::filesystem::path library() const { return path() / "Contents/Frameworks/libOrvin2PanelUI.so"; }
  void hideLibrary() { std::filesystem::rename(library(), library().string() + ".hidden"); }
  void restoreLibrary() { std::filesystem::rename(library().string() + ".hidden", library()); }

 private:
  testsupport::TemporaryFolder folder_;
};

using PluginHostPanel = PanelOfTheBundle;

// The program of the helper the panel installed into the test's data folder, or nothing.
std::filesystem::path InstalledHelper() {
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::getenv("XDG_DATA_HOME"), error)) {
    if (entry.path().filename() == "orvin2-panel-daemon" && entry.path().parent_path().filename() == "MacOS") {
      return entry.path();
    }
  }
  return {};
}

// The bundle's panel beside the real helper it starts: the Accessibility gate while the helper
// lacks the permission, then the dashboard by itself once the user grants it.
TEST_F(PluginHostPanel, TheGateStandsUntilTheRealHelperIsTrustedThenTheDashboardShows) {
  // This case comes before any case that opens a copy of the bundle: the process keeps the panel
  // library image under the path it was first loaded from, and the panel finds its helper in the
  // bundle of that path. A graph an earlier case left is let go first, so this panel builds its own
  // beside its own helper: the store keeps it for its grace period, then the panel parks it as long.
  constexpr int kGraceMs = 5000;
  constexpr int kParkedMs = 5000;
  if (PanelInWindow::openedInThisProcess()) QTest::qWait(kGraceMs + kParkedMs + 1000);
  PanelInWindow panel(ORVIN_PRODUCT_BUNDLE, 7);
  panel.open();
  ASSERT_NE(panel.view(), nullptr);
  auto* gate = panel.view()->findChild<QQuickItem*>(QStringLiteral("AccessibilityGateView"));
  auto* screens = panel.view()->findChild<QQuickItem*>(QStringLiteral("screens"));
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(screens, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate->isVisible(); }, 20000)) << "the helper never reported";
  EXPECT_FALSE(screens->isVisible());

  const std::filesystem::path helper = InstalledHelper();
  ASSERT_FALSE(helper.empty());
  platform::AccessibilityTrust::grant(helper);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !gate->isVisible(); }, 20000)) << "the gate stayed";
  EXPECT_TRUE(screens->isVisible());
  const auto* home = panel.view()->findChild<QQuickItem*>(QStringLiteral("HomeView"));
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(home->isVisible());
  panel.close();
}

TEST_F(PluginHostPanel, AMissingLibraryShowsTheLoadersTextAndReopeningLoadsIt) {
  PanelBundleCopy bundle(ORVIN_PRODUCT_BUNDLE);
  bundle.hideLibrary();
  PanelInWindow panel(bundle.path(), 7);
  panel.open();
  EXPECT_THAT(panel.fallbackText(), StartsWith("Unable to load the interface.\n" + bundle.library().string() + ": "));
  EXPECT_THAT(panel.fallbackText(), HasSubstr("cannot open shared object file"));
  ASSERT_NE(panel.view(), nullptr);
  EXPECT_EQ(panel.view()->size(), QSizeF(342, 765));
  panel.close();
  EXPECT_EQ(panel.container().childItems().size(), 0);

  bundle.restoreLibrary();
  panel.open();
  EXPECT_EQ(panel.fallbackText(), "<no fallback>");
  // The panel's root view, from the library image's own QML module.
  ASSERT_NE(panel.view(), nullptr);
  EXPECT_EQ(panel.view()->objectName(), QStringLiteral("PanelRootView"));
  EXPECT_NE(panel.view()->findChild<QObject*>(QStringLiteral("settingsButton")), nullptr);
  // The panel's size follows its container's.
  ASSERT_NE(panel.view(), nullptr);
  EXPECT_EQ(panel.view()->size(), QSizeF(342, 765));
  panel.container().setSize(QSizeF(400, 713));
  EXPECT_EQ(panel.view()->size(), QSizeF(400, 713));
  panel.close();
  EXPECT_EQ(panel.container().childItems().size(), 0);
}

TEST_F(PluginHostPanel, ALibraryWithoutTheViewExportShowsItsOwnMessage) {
  PanelInWindow panel(ORVIN_HANDLER_BUNDLE, 3);
  panel.open();
  EXPECT_EQ(panel.fallbackText(),
            "The interface loaded but exports no AAXPanelCreateViewControllerV1. Rebuild the bundle with the current "
            "kit so the export is generated.");
  panel.close();
}

}  // namespace
