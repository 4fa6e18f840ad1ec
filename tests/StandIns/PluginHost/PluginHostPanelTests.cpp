// The panel in the host's window: plugin-host open's screenshot of two instances, and in this
// process the plug-in's GUI placing the panel, or its fallback text, into a container item: a
// missing library (and reopening once it is back), and a library without the view export.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QVariant>

#include <filesystem>
#include <set>

#include "StandIns/PluginHost/PanelHostWindow.h"
#include "StandIns/PluginHost/PluginHost.h"
#include "tests/StandIns/PluginHost/PluginHostProcess.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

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

TEST(PluginHostOpen, TheScreenshotShowsBothPanelsSideBySideWithTheirText) {
  const std::string screenshot = ORVIN_OPEN_SCREENSHOT;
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
  for (const int left : {0, second}) {
    // The panel's ground, not the window's, fills each container; its name and instance are drawn
    // in the middle band and nothing is drawn at the top.
    EXPECT_NE(image.pixel(left + 5, 5), image.pixel(342 + 2, 5)) << left;
    EXPECT_GT(BrightPixels(image, QRect(left, 300, 342, 140)), 200) << left;
    EXPECT_EQ(BrightPixels(image, QRect(left, 0, 342, 200)), 0) << left;
  }
}

// A copy of a bundle in a temporary folder, whose panel library can be taken away and put back.
class PanelBundleCopy {
 public:
  explicit PanelBundleCopy(const std::filesystem::path& bundle) : folder_("panel-bundle") {
    std::filesystem::copy(bundle, path(), std::filesystem::copy_options::recursive);
  }
  std::filesystem::path path() const { return folder_.path() / "Orvin Panel.aaxplugin"; }
  std::filesystem::path library() const { return path() / "Contents/Frameworks/libOrvin2PanelUI.so"; }
  void hideLibrary() { std::filesystem::rename(library(), library().string() + ".hidden"); }
  void restoreLibrary() { std::filesystem::rename(library().string() + ".hidden", library()); }

 private:
  testsupport::TemporaryFolder folder_;
};

// One plug-in instance of a bundle with one container item in a host window (the instance goes
// first, then the window, then the image).
class PanelInWindow {
 public:
  PanelInWindow(const std::filesystem::path& bundle, std::uint32_t instanceID)
      : host_(standin::PluginHost::ImageOf(bundle)), window_(1, QSize(342, 765)) {
    AAX_Result result = AAX_SUCCESS;
    const AAX_CCollection& collection = host_.Describe(2, {}, &result);
    instance_ = host_.CreateInstance(collection.Effects().back().id, instanceID);
  }
  void open() { instance_.gui->SetViewContainer(AAX_eViewContainer_Type_Item, window_.Container(0)); }
  void close() { instance_.gui->ClearViewContainer(); }
  QQuickItem& container() { return *window_.Container(0); }
  // The one view in the container.
  QQuickItem* view() {
    const QList<QQuickItem*> children = container().childItems();
    return children.size() == 1 ? children.front() : nullptr;
  }
  std::string fallbackText() {
    QQuickItem* shown = view();
    if (shown == nullptr || shown->objectName() != QStringLiteral("AAXPanelFallbackView")) return "<no fallback>";
    return shown->property("message").toString().toStdString();
  }
  std::string textOf(const char* name) {
    auto* text = view() != nullptr ? view()->findChild<QObject*>(QString::fromLatin1(name)) : nullptr;
    return text != nullptr ? text->property("text").toString().toStdString() : "<none>";
  }

 private:
  standin::PluginHost host_;
  standin::PanelHostWindow window_;
  standin::PluginInstance instance_;
};

TEST(PluginHostPanel, AMissingLibraryShowsTheLoadersTextAndReopeningLoadsIt) {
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

TEST(PluginHostPanel, ALibraryWithoutTheViewExportShowsItsOwnMessage) {
  PanelInWindow panel(ORVIN_HANDLER_BUNDLE, 3);
  panel.open();
  EXPECT_EQ(panel.fallbackText(),
            "The interface loaded but exports no AAXPanelCreateViewControllerV1. Rebuild the bundle with the current "
            "kit so the export is generated.");
  panel.close();
}

}  // namespace
