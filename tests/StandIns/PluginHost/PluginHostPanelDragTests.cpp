// A clip dragged out of a panel view that a real hosting controller hosts: the drag item panelDrag
// lays over the view takes its payload maker and log from the view's context, so the payload comes
// from the real plug-in's drag export (its image loaded RTLD_LOCAL, found through the bundle as the
// panel library finds it) for the view's instance, and the stand-in's drop target prints the clip.
// The offscreen platform carries no real drag: the drag start is observed through the item's starter
// seam and the drop events are delivered to the target's window directly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "VardaAAXPanelKit/AAXPanelDrag/PanelDragModifier.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelBundleContext.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelHosting.h"
#include "tests/StandIns/PluginHost/PluginHostDropWindow.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

using namespace varda::panelkit;
using testing::ElementsAre;

// The product's declaration with a view that offers one clip row.
struct DragTestPanel : orvin2::Orvin2Panel {
  static constexpr std::string_view kPanelType = "Tests.DragTestPanel";
  using Graph = varda::panelkit::PanelNoGraph;
  static std::string_view rootViewQml() {
    return R"(import QtQuick
Rectangle {
  color: "white"
  Rectangle { objectName: "clipRow"; x: 20; y: 20; width: 120; height: 30; color: "steelblue" }
})";
  }
};

// The plug-in image loaded as a host loads it, and the library's bundle recorded, once per process
// (the drag export is looked up once per process).
void LoadThePluginOnce() {
  static const bool loaded = [] {
    PanelBundleContext::adoptImage(ORVIN_PRODUCT_LIBRARY_IMAGE);
    return ::dlopen(ORVIN_PRODUCT_PLUGIN_IMAGE, RTLD_NOW | RTLD_LOCAL) != nullptr;
  }();
  ASSERT_TRUE(loaded) << ::dlerror();
}

// A panel view in a window, with panelDrag on a row of it; its drag starts are recorded.
class HostedPanelDragTest : public testing::Test {
 protected:
  void SetUp() override {
    LoadThePluginOnce();
    std::ofstream(file_) << "audio";
    window_.resize(342, 765);
    window_.show();
  }
  void TearDown() override {
    if (controller_ != nullptr) controller_->release(controller_);
    controller_ = nullptr;
  }

  // Hosts the test panel with these callbacks and lays a drag source for `clip` over its row.
  void Host(QVariantMap callbacks, const PanelDragClip& clip) {
    callbacks.insert(QStringLiteral("log"), QVariant::fromValue(PanelLogCallback{[this](const std::string& line) {
                       log_.push_back(line);
                     }}));
    controller_ = PanelHostingController::create(panelHostingDescription<DragTestPanel>(), PanelCallbacks(callbacks),
                                                 store_);
    auto* root = static_cast<QQuickItem*>(controller_->rootItem(controller_));
    ASSERT_NE(root, nullptr);
    root->setParentItem(window_.contentItem());
    auto* row = root->findChild<QQuickItem*>(QStringLiteral("clipRow"));
    ASSERT_NE(row, nullptr);
    Attach(*row, clip);
  }

  void Attach(QQuickItem& content, const PanelDragClip& clip) {
    item_ = panelDrag(content, clip);
    item_->setDragStarter([this](PanelDragItem&, std::unique_ptr<PanelDragMimeData> data, const QImage& image) {
      started_.push_back(std::move(data));
      images_.push_back(image);
    });
  }

  // Presses on the row and moves 10 points: one drag.
  void DragTheRow() {
    Send(QEvent::MouseButtonPress, {80, 35}, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, {90, 35}, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, {90, 35}, Qt::LeftButton, Qt::NoButton);
  }

  void WaitForTheSnapshot() {
    QElapsedTimer waited;
    waited.start();
    while (item_->dragImage().isNull() && waited.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }

  PanelDragClip PlainClip() const {
    return PanelAudioClip(PanelURL::fileURL(file_.string()), "Take", 48000, 2, PanelStemFormat::stereo);
  }

  testsupport::TemporaryFolder folder_{"hosted-panel-drag"};
  std::filesystem::path file_ = folder_.path() / "take 1.wav";
  platform::VirtualClock clock_;
  QObject storeContext_;
  PanelGraphStore store_{clock_, storeContext_};
  QQuickWindow window_;
  AAXPanelViewControllerV1* controller_ = nullptr;
  PanelDragItem* item_ = nullptr;
  std::vector<std::string> log_;
  std::vector<std::unique_ptr<PanelDragMimeData>> started_;
  std::vector<QImage> images_;

 private:
  void Send(QEvent::Type type, QPointF point, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, point, point, window_.mapToGlobal(point), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&window_, &event);
  }
};

TEST_F(HostedPanelDragTest, ADraggedClipIsDroppedWithThePluginsPayloadForTheViewsInstance) {
  struct Case {
    std::uint32_t instanceID;
    PanelDragClip clip;
    std::string dropped;
  };
  const std::string file = file_.string();
  const std::vector<Case> cases = {
      {5, PlainClip(),
       "drop clip type 1 stemFormat 65538 sampleRate 48000 duration 2.0 unit 1 tempo 0 file \"" + file +
           "\" name \"Take\" instance 5\n"},
      {0,
       PanelTempoAudioClip(PanelURL::fileURL(file), "Loop", 44100, 96.5, 8, PanelDurationUnit::beats,
                           PanelStemFormat::mono),
       "drop clip type 2 stemFormat 1 sampleRate 44100 duration 8.0 unit 2 tempo 96.5 file \"" + file +
           "\" name \"Loop\" instance 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instanceID);
    TearDown();
    log_.clear();
    started_.clear();
    images_.clear();
    Host({{QStringLiteral("instanceID"), c.instanceID}}, c.clip);
    WaitForTheSnapshot();
    DragTheRow();
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(images_[0].size(), item_->dragImage().size());
    EXPECT_FALSE(images_[0].isNull()) << "the row's snapshot is under the pointer";

    testsupport::PluginHostDropWindow target;
    EXPECT_TRUE(target.Drop(*started_[0]));
    EXPECT_EQ(target.Output(), c.dropped);
    EXPECT_THAT(log_, ElementsAre("panel Orvin, instance " + std::to_string(c.instanceID)));
  }
}

TEST_F(HostedPanelDragTest, RefusedDragsAreLoggedThroughTheViewsContext) {
  // Callbacks without a usable instance id give the undefined instance, whose payload the
  // descriptor refuses at every data request.
  Host({{QStringLiteral("instanceID"), QStringLiteral("5")}}, PlainClip());
  DragTheRow();
  ASSERT_EQ(started_.size(), 1u) << "the drag itself starts";
  testsupport::PluginHostDropWindow target;
  target.Drop(*started_[0]);
  EXPECT_EQ(target.Output(), "drop refused: the drag gave no data for com.avid.custom-aax.dawproject\n");
  EXPECT_THAT(log_, ElementsAre("panel Orvin, instance 4294967295", "drag payload refused: PanelDragValidationError"));

  // A clip whose file went away starts no drag at all.
  log_.clear();
  std::filesystem::remove(file_);
  DragTheRow();
  EXPECT_EQ(started_.size(), 1u);
  EXPECT_THAT(log_, ElementsAre("drag refused for Take: there is no file at the clip path"));
}

TEST_F(HostedPanelDragTest, AViewOutsideAnyHostingControllerDragsButItsDropGetsNoData) {
  QQuickItem row(window_.contentItem());
  row.setPosition({20, 20});
  row.setSize({120, 30});
  Attach(row, PlainClip());
  DragTheRow();
  ASSERT_EQ(started_.size(), 1u);
  testsupport::PluginHostDropWindow target;
  target.Drop(*started_[0]);
  EXPECT_EQ(target.Output(), "drop refused: the drag gave no data for com.avid.custom-aax.dawproject\n");
}

}  // namespace
