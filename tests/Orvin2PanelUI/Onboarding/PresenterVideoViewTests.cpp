// The presenter's clip view over the real media player (its FFmpeg back-end) on a real clip of
// 1.5 s, drawn on an OpenGL scene graph under a virtual X server: it reports its position while it
// plays and its end once, plays again from the start on a new restart token, and ends at once on a
// file it cannot play, so that a walk waiting on it goes on; the clips the bundle ships play to
// their end, and every clip the walkthrough names is in the bundle.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Orvin2PanelUI/Onboarding/OnboardingCatalog.h"
#include "Orvin2PanelUI/Onboarding/OnboardingHubModel.h"
#include "Orvin2PanelUI/Onboarding/PresenterPanel.h"
#include "Platform/Bundle/Bundle.h"
#include "tests/Support/QuickItems.h"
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
  void play(const std::filesystem::path& clip, QSize size = QSize(64, 48)) {
    QQmlComponent component(&engine);
    component.setData(R"qml(
import Orvin2.Panel
PresenterVideoView {
    property int ends: 0
    property var times: []
    onEnded: ends += 1
    onTime: (seconds) => times = times.concat([seconds])
}
)qml",
                      QUrl());
    const QUrl source = QUrl::fromLocalFile(QString::fromStdString(clip.string()));
    view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{"source", source}, {"width", size.width()}, {"height", size.height()}})));
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    window.resize(size);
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

// Clips the bundle ships: the hub's intro, which lasts the intro's 39 s and more, and the first
// editor step's, which lasts that step's narration (29 s). Each is silent (the narration voice
// speaks over it; the media player's audio output crashes where there is no audio device) and plays
// to its end (from near it), where the walk takes the clip's end from.
TEST_F(PresenterVideoViewGpuTest, TheShippedClipsLastTheirNarrationAndPlayToTheirEnd) {
  const auto bundle = platform::Bundle::at(ORVIN_PRODUCT_BUNDLE);
  ASSERT_TRUE(bundle.has_value());
  const auto step = PresenterPanel::clipIn(*bundle, "onb-import-2a");
  ASSERT_TRUE(step.has_value());
  const struct {
    std::filesystem::path clip;
    qint64 fromMs;
    qint64 toMs;
  } cases[] = {{PRESENTER_INTRO_CLIP, 39000, 41000}, {*step, 28500, 30000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip.filename().string());
    play(c.clip);
    // The view's media player: the one of its objects with a media status.
    QObject* player = nullptr;
    for (QObject* child : view->findChildren<QObject*>()) {
      if (child->metaObject()->indexOfProperty("mediaStatus") >= 0) player = child;
    }
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->property("duration").toLongLong() > 0; }, kPlayWait));
    const qint64 duration = player->property("duration").toLongLong();
    EXPECT_GE(duration, c.fromMs) << "it lasts what is spoken over it";
    EXPECT_LE(duration, c.toMs);
    EXPECT_TRUE(player->property("hasVideo").toBool());
    EXPECT_FALSE(player->property("hasAudio").toBool()) << "the narration voice speaks, not the clip";
    player->setProperty("position", duration - 1500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends() > 0; }, kPlayWait)) << "the clip never ended";
    ASSERT_FALSE(times().isEmpty());
    EXPECT_GT(times().back().toDouble(), static_cast<double>(duration - 2500) / 1000) << "its time is reported from where it plays";
    EXPECT_EQ(ends(), 1);
    view.reset();
  }
}

// How many of `a`'s pixels differ from `b`'s by more than `by` in a channel.
int PixelsApart(const QImage& a, const QImage& b, int by) {
  if (a.size() != b.size()) return a.width() * a.height();
  int apart = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > by || std::abs(qGreen(p) - qGreen(q)) > by || std::abs(qBlue(p) - qBlue(q)) > by) {
        ++apart;
      }
    }
  }
  return apart;
}

// A walked step's clip is the walk doing that step, not a still of its card: played through in
// the presenter's mini size, what it shows changes again and again (the demo cursor moving, the
// control clicked, the screen answering), as in the editor's Session settings, which the click
// opens, the import's confirmation and processing, and the session chosen for organizing.
TEST_F(PresenterVideoViewGpuTest, AWalkedStepsClipShowsTheStepBeingDone) {
  const auto bundle = platform::Bundle::at(ORVIN_PRODUCT_BUNDLE);
  ASSERT_TRUE(bundle.has_value());
  for (const char* name : {"onb-import-3", "onb-import-5", "onb-organize-1"}) {
    SCOPED_TRACE(name);
    const auto clip = PresenterPanel::clipIn(*bundle, name);
    ASSERT_TRUE(clip.has_value());
    play(*clip, QSize(248, 152));
    // The pictures it shows one after another, each unlike the one before by more than a
    // compression's grain (a pointer's move is some dozens of pixels).
    std::vector<QImage> pictures;
    const QDeadlineTimer deadline(kPlayWait);
    while (ends() == 0) {
      ASSERT_FALSE(deadline.hasExpired()) << "the clip never ended";
      const QImage now = window.grabWindow();
      if (pictures.empty() || PixelsApart(pictures.back(), now, 40) > 20) pictures.push_back(now);
      QTest::qWait(100);
    }
    // Its first picture (the view before the clip's first frame may count as one more) and at least
    // three more.
    EXPECT_GE(pictures.size(), 5U);
    view.reset();
  }
}

// Counts the timer events that reach the application's timers (QTimer objects) while it is on.
class TimerTicks : public QObject {
 public:
  TimerTicks() { QCoreApplication::instance()->installEventFilter(this); }
  ~TimerTicks() override { QCoreApplication::instance()->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::Timer && qobject_cast<QTimer*>(receiver) != nullptr) ++count;
    return false;
  }
};

// A clip that has played to its end stays on its last picture with nothing left running: the
// player's own position timer would otherwise wake the panel ten times a second for as long as
// the card stays up.
TEST_F(PresenterVideoViewGpuTest, AnEndedClipKeepsItsLastPictureWithNothingLeftTicking) {
  const auto bundle = platform::Bundle::at(ORVIN_PRODUCT_BUNDLE);
  ASSERT_TRUE(bundle.has_value());
  const auto clip = PresenterPanel::clipIn(*bundle, "onb-import-3");
  ASSERT_TRUE(clip.has_value());
  play(*clip, QSize(248, 152));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !times().isEmpty(); }, kPlayWait)) << "the clip never played";
  const QImage first = window.grabWindow();
  QObject* player = nullptr;
  for (QObject* child : view->findChildren<QObject*>()) {
    if (child->metaObject()->indexOfProperty("mediaStatus") >= 0) player = child;
  }
  ASSERT_NE(player, nullptr);
  player->setProperty("position", player->property("duration").toLongLong() - 1200);
  QImage nearEnd;
  const QDeadlineTimer deadline(kPlayWait);
  while (ends() == 0) {
    ASSERT_FALSE(deadline.hasExpired()) << "the clip never ended";
    nearEnd = window.grabWindow();
    QTest::qWait(50);
  }
  // A whole second without a tick, soon after the end (the first may still see the player settle).
  const QDeadlineTimer quiet(kPlayWait);
  for (;;) {
    TimerTicks ticks;
    QTest::qWait(1000);
    if (ticks.count == 0) break;
    ASSERT_FALSE(quiet.hasExpired()) << "a timer still ticks " << ticks.count << " times a second after the clip's end";
  }
  const QImage ended = window.grabWindow();
  EXPECT_GT(PixelsApart(first, nearEnd, 40), 200) << "the clip's end looks like its start: pick another clip";
  EXPECT_LT(PixelsApart(nearEnd, ended, 40), 40) << "the ended clip shows another picture than its last";
}

// The finale's and the prompt card's round clip: it plays its clip once, offers the replay over the
// ended clip, which plays it again from the start; without a clip it shows the placeholder.
TEST_F(PresenterVideoViewGpuTest, TheRoundClipPlaysOnceAndReplaysOrShowsThePlaceholder) {
  QQmlComponent component(&engine);
  component.setData("import Orvin2.Panel\nOnboardingPresenterCircle { size: 62 }", QUrl());
  view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
      {{"source", QUrl::fromLocalFile(QString::fromStdString(kClip.string()))}})));
  ASSERT_NE(view, nullptr) << component.errorString().toStdString();
  window.resize(62, 62);
  view->setParentItem(window.contentItem());
  window.show();
  QQuickItem* replay = testsupport::findQuickItem(view.get(), QStringLiteral("presenterCircleReplay"));
  ASSERT_NE(replay, nullptr);
  EXPECT_FALSE(replay->isVisible()) << "no replay while it plays";
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->property("ended").toBool(); }, kPlayWait)) << "the clip never ended";
  EXPECT_TRUE(replay->isVisible());

  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(31, 31));
  EXPECT_FALSE(view->property("ended").toBool());
  EXPECT_FALSE(replay->isVisible());
  EXPECT_EQ(view->property("replayToken").toInt(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->property("ended").toBool(); }, kPlayWait)) << "the replay never ended";

  view->setProperty("source", QUrl());
  EXPECT_FALSE(replay->isVisible()) << "no replay without a clip";
  QQuickItem* clip = testsupport::findQuickItem(view.get(), QStringLiteral("presenterCircleClip"));
  ASSERT_NE(clip, nullptr);
  EXPECT_FALSE(clip->property("active").toBool()) << "the placeholder instead";
}

// Every clip the walkthrough names (each step's, the hub's, the finale's and the prompts') is in
// the assembled bundle where the presenter looks for it, as an MP4 small enough to carry.
TEST(PresenterClipsTest, EveryClipTheWalkthroughNamesIsInTheBundle) {
  const auto bundle = platform::Bundle::at(ORVIN_PRODUCT_BUNDLE);
  ASSERT_TRUE(bundle.has_value());
  std::vector<std::string> names = OnboardingCatalog::clipNames();
  // Each step's, then the finale's and the prompts' of the two settings blocks offered next.
  ASSERT_GE(names.size(), 53U);
  EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
            (std::vector<std::string>{"onb-finale", "onb-continue-import-settings", "onb-continue-export-settings"}));
  names.emplace_back(OnboardingHubModel::kIntroClip);
  for (const std::string& name : names) {
    const auto clip = PresenterPanel::clipIn(*bundle, name);
    if (!clip) {
      ADD_FAILURE() << name << " is not in the bundle";
      continue;
    }
    EXPECT_EQ(clip->extension(), ".mp4") << name;
    EXPECT_GT(std::filesystem::file_size(*clip), 1000U) << name;
    EXPECT_LT(std::filesystem::file_size(*clip), 100'000U) << name;
  }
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
