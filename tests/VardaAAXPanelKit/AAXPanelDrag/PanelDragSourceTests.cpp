// The panel's drag source on an offscreen window: the 3-point threshold with synthesized pointer
// events, the drag-time file check, and the drag data that offers only the host's type and asks for
// the payload anew at every read. The offscreen platform cannot carry a drag to a drop target, so
// the item's drag start is observed through its starter seam (see the last test for what a real
// QDrag does here).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <fstream>
#include <memory>
#include <vector>

#include "VardaAAXPanelKit/AAXPanelDrag/PanelDragItem.h"
#include "VardaAAXPanelKit/AAXPanelDrag/PanelDragMimeData.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

using namespace varda::panelkit;
using testing::ElementsAre;

PanelDragClip DragSourceClip(const std::filesystem::path& file) {
  return PanelAudioClip(PanelURL::fileURL(file.string()), "Take", 48000, 2, PanelStemFormat::stereo);
}

// A window with one drag item filling it, whose drag starts are recorded instead of run.
class PanelDragItemTest : public testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(file_) << "audio";
    window_.resize(200, 200);
    item_ = new PanelDragItem(window_.contentItem());
    item_->setSize(QSizeF(200, 200));
    item_->setClip(DragSourceClip(file_));
    item_->setMakePayload([this](const PanelDragClip& clip) -> std::optional<std::string> {
      ++payloadRequests_;
      return "payload of " + clip.name();
    });
    item_->setLog([this](const std::string& line) { log_.push_back(line); });
    item_->setDragStarter([this](PanelDragItem&, std::unique_ptr<PanelDragMimeData> data, const QImage&) {
      started_.push_back(std::move(data));
    });
    window_.show();
  }

  void Send(QEvent::Type type, QPointF point, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, point, point, window_.mapToGlobal(point), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&window_, &event);
  }
  void Press(QPointF point) { Send(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton); }
  void Move(QPointF point) { Send(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton); }
  void Release(QPointF point) { Send(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton); }

  testsupport::TemporaryFolder folder_{"panel-drag-item"};
  std::filesystem::path file_ = folder_.path() / "take.wav";
  QQuickWindow window_;
  PanelDragItem* item_ = nullptr;
  int payloadRequests_ = 0;
  std::vector<std::string> log_;
  std::vector<std::unique_ptr<PanelDragMimeData>> started_;
};

TEST_F(PanelDragItemTest, APressStartsOneDragOnceThePointerHasMovedThreePoints) {
  Press({50, 50});
  Move({52.9, 50});
  EXPECT_TRUE(started_.empty()) << "2.9 points is below the threshold";
  Move({50, 53});
  ASSERT_EQ(started_.size(), 1u) << "3 points from the press starts the drag";
  Move({90, 90});
  EXPECT_EQ(started_.size(), 1u) << "moving on starts no second drag";
  Release({90, 90});
  Move({120, 120});
  EXPECT_EQ(started_.size(), 1u) << "a move without a press starts nothing";
  Press({10, 10});
  Move({12.4, 11.8});  // 3.0 points along the diagonal
  EXPECT_EQ(started_.size(), 2u);
  EXPECT_EQ(payloadRequests_, 0) << "no payload is made when a drag starts";
  EXPECT_TRUE(log_.empty());
}

TEST_F(PanelDragItemTest, AClipWhoseFileIsGoneIsRefusedWithOneLogLine) {
  std::filesystem::remove(file_);
  Press({50, 50});
  Move({60, 50});
  EXPECT_TRUE(started_.empty());
  EXPECT_THAT(log_, ElementsAre("drag refused for Take: there is no file at the clip path"));
}

TEST_F(PanelDragItemTest, WithoutAPayloadMakerOrAClipNoDragStartsAndNothingIsLogged) {
  item_->setMakePayload({});
  Press({50, 50});
  Move({60, 50});
  Release({60, 50});
  item_->setMakePayload([](const PanelDragClip&) { return std::optional<std::string>("p"); });
  item_->setClip(std::nullopt);
  Press({50, 50});
  Move({60, 50});
  EXPECT_TRUE(started_.empty());
  EXPECT_TRUE(log_.empty());
}

TEST(PanelDragMimeData, OffersOnlyTheHostsTypeAndAsksForThePayloadAtEveryRead) {
  testsupport::TemporaryFolder folder("panel-drag-data");
  int requests = 0;
  std::optional<std::string> answer = "{\"type\":1}";
  PanelDragMimeData data(DragSourceClip(folder.path() / "a.wav"), [&](const PanelDragClip&) {
    ++requests;
    return answer;
  });
  EXPECT_THAT(data.formats(), ElementsAre(QString("com.avid.custom-aax.dawproject")));
  EXPECT_FALSE(data.hasUrls());
  EXPECT_FALSE(data.hasText());
  EXPECT_EQ(data.data("text/plain"), QByteArray());
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(data.data("com.avid.custom-aax.dawproject"), QByteArray("{\"type\":1}"));
  answer = "{\"type\":2}";
  EXPECT_EQ(data.data("com.avid.custom-aax.dawproject"), QByteArray("{\"type\":2}"));
  EXPECT_EQ(requests, 2);
  answer.reset();
  EXPECT_EQ(data.data("com.avid.custom-aax.dawproject"), QByteArray());
}

// What the offscreen platform does with a real drag: it has no drag support, so QDrag::exec answers
// "ignored" at once, and nothing reads the drag's data. (Under X11 the same drag runs its own loop
// and reaches a drop target's enter, but a synthesized release does not complete the drop.)
TEST_F(PanelDragItemTest, ARealDragOnTheOffscreenPlatformReturnsAtOnceWithoutADrop) {
  std::optional<Qt::DropAction> result;
  item_->setDragStarter([&](PanelDragItem& item, std::unique_ptr<PanelDragMimeData> data, const QImage& image) {
    result = PanelDragItem::startQDrag(item, std::move(data), image);
  });
  Press({50, 50});
  Move({60, 50});
  EXPECT_EQ(result, Qt::IgnoreAction);
  EXPECT_EQ(payloadRequests_, 0) << "nothing read the drag's data";
}

}  // namespace
