// The presenter's clip view over the real media player (its FFmpeg back-end) on a real clip of
// 1.5 s, drawn on an OpenGL scene graph under a virtual X server: it reports its position while it
// plays and its end once, plays again from the start on a new restart token, and ends at once on a
// file it cannot play, so that a walk waiting on it goes on.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/Support/TemporaryFolder.h"

Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace orvin2 {
namespace {

constexpr int kPlayWait = 15000;
const std::filesystem::path kClip = std::filesystem::path(ORVIN_TEST_DATA_DIR) / "presenter-test.mp4";

// One clip view in a window, counting what it reports.
class PresenterVideoViewGpuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "runs on X (the .gpu entry)";
  }
  void play(const std::filesystem::path& clip) {
    QQmlComponent component(&engine);
    component.setData(R"qml(
import Orvin2.Panel
PresenterVideoView {
    width: 64; height: 48
    property int ends: 0
    property var times: []
    onEnded: ends += 1
    onTime: (seconds) => times = times.concat([seconds])
}
)qml",
                      QUrl());
    const QUrl source = QUrl::fromLocalFile(QString::fromStdString(clip.string()));
    view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"source", source}})));
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    window.resize(64, 48);
    view->setParentItem(window.contentItem());
    window.show();
  }
  int ends() const { return view->property("ends").toInt(); }
  QVariantList times() const { return view->property("times").toList(); }

  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
};

TEST_F(PresenterVideoViewGpuTest, TheClipTicksWhilePlayingEndsOnceAndPlaysAgainOnANewToken) {
  play(kClip);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ends() > 0; }, kPlayWait)) << "the clip never ended";
  const QVariantList first = times();
  // 1.5 s at a tick every 250 ms: a handful of ticks, in order, within the clip.
  EXPECT_GE(first.size(), 3);
  for (qsizetype tick = 0; tick < first.size(); ++tick) {
    EXPECT_GE(first[tick].toDouble(), tick == 0 ? 0.0 : first[tick - 1].toDouble());
    EXPECT_LE(first[tick].toDouble(), 1.6);
  }
  EXPECT_TRUE(view->property("finished").toBool());
  QTest::qWait(700);
  EXPECT_EQ(ends(), 1) << "the end is reported once";
  EXPECT_EQ(times().size(), first.size()) << "no ticks once it stays at its end";

  view->setProperty("times", QVariantList{});
  view->setProperty("restartToken", 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ends() > 1; }, kPlayWait)) << "the restart never ended";
  const QVariantList again = times();
  ASSERT_GE(again.size(), 3) << "the restart plays the clip through";
  EXPECT_LT(again.front().toDouble(), 0.6) << "from the start";
  QTest::qWait(500);
  EXPECT_EQ(ends(), 2);
}

// The clip the bundle ships for the hub's intro: it lasts the intro's 39 s and more, is silent (the
// narration voice speaks over it; the media player's audio output crashes where there is no audio
// device), and plays to its end (from near it), where the walk's intro takes its end from.
TEST_F(PresenterVideoViewGpuTest, TheShippedIntroClipLastsTheIntroAndPlaysToItsEnd) {
  play(PRESENTER_INTRO_CLIP);
  // The view's media player: the one of its objects with a media status.
  QObject* player = nullptr;
  for (QObject* child : view->findChildren<QObject*>()) {
    if (child->metaObject()->indexOfProperty("mediaStatus") >= 0) player = child;
  }
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->property("duration").toLongLong() > 0; }, kPlayWait));
  const qint64 duration = player->property("duration").toLongLong();
  EXPECT_GE(duration, 39000) << "the intro's cues run to 39 s";
  EXPECT_LE(duration, 41000);
  EXPECT_TRUE(player->property("hasVideo").toBool());
  EXPECT_FALSE(player->property("hasAudio").toBool()) << "the narration voice speaks, not the clip";
  player->setProperty("position", duration - 1500);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ends() > 0; }, kPlayWait)) << "the clip never ended";
  ASSERT_FALSE(times().isEmpty());
  EXPECT_GT(times().back().toDouble(), 37.0) << "its time is reported from where it plays";
  EXPECT_EQ(ends(), 1);
}

TEST_F(PresenterVideoViewGpuTest, AFileThatIsNoClipEndsAtOnce) {
  const testsupport::TemporaryFolder folder;
  const std::filesystem::path broken = folder.path() / "broken.mp4";
  std::ofstream(broken) << "not a clip";
  play(broken);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ends() > 0; }, kPlayWait));
  QTest::qWait(300);
  EXPECT_EQ(ends(), 1);
  EXPECT_TRUE(times().isEmpty());
}

}  // namespace
}  // namespace orvin2
