// The presenter's window of its own, on the panel's QML module, with its follow loop and fades on a
// virtual clock: what it shows for a clip, a missing clip in either look and nothing; and on a
// virtual X server (the .xcb entry) that it rides beside a pointer moved with QCursor::setPos on
// the spring, never takes the focus from the panel's window, and that a late fade never hides a
// newer presentation.
#include <gtest/gtest.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "Orvin2PanelUI/Onboarding/PanelOnboarding.h"
#include "Orvin2PanelUI/Onboarding/PresenterPanel.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Support/QtEventLoopDriver.h"
#include "tests/Support/QuickItems.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class PresenterPanelTest : public ::testing::Test {
 protected:
  PresenterPanelTest() {
    // A bundle whose resources hold one clip, as "onb-test" in both containers.
    const fs::path resources = bundleFolder.path() / "Contents" / "Resources";
    fs::create_directories(resources);
    fs::copy_file(fs::path(ORVIN_TEST_DATA_DIR) / "presenter-test.mp4", resources / "onb-test.mp4");
    fs::copy_file(fs::path(ORVIN_TEST_DATA_DIR) / "presenter-test.mp4", resources / "onb-test.mov");
    fs::copy_file(fs::path(ORVIN_TEST_DATA_DIR) / "presenter-test.mp4", resources / "onb-old.mov");
    bundle = platform::Bundle::at(bundleFolder.path());
  }

  PresenterPanel::Dependencies dependencies() {
    return {.clock = time,
            .post = [](std::function<void()> later) {
              QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(later), Qt::QueuedConnection);
            },
            .clips = [this](const std::string& name) { return PresenterPanel::clipIn(*bundle, name); },
            .meter = [this] {
              ++meterReads;
              return voice;
            }};
  }
  PresenterPanel& presenter() {
    if (!presenter_) presenter_ = std::make_unique<PresenterPanel>(dependencies());
    return *presenter_;
  }

  // The panel's window, shown and active, as a user works in it.
  void showPanel() {
    panel.resize(400, 300);
    panel.setPosition(0, 0);
    panel.show();
    panel.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  }

  void advance(platform::Clock::Duration by) { testsupport::advanceClockTimers(time, by); }

  QQuickItem* shown(const char* name) {
    return testsupport::findVisibleQuickItem(presenter().content(), QString::fromLatin1(name));
  }

  testsupport::TemporaryFolder bundleFolder;
  std::optional<platform::Bundle> bundle;
  platform::VirtualClock time;
  QQuickWindow panel;
  // What the voice's meter reads, and how often the presenter read it.
  OnboardingVoiceMeter voice{.rms = 0.5, .peak = 0.5, .spectrum = {1, 0.5, 0.25, 0}};
  int meterReads = 0;
  std::unique_ptr<PresenterPanel> presenter_;
};

TEST_F(PresenterPanelTest, WhereWindowsCannotFollowThePointerTheOwningPanelDrawsThePresenter) {
  const auto walk = PresenterPanel::walkthrough(
      std::make_shared<platform::Defaults>(platform::Defaults::inMemory("com.example.presenter")), dependencies());
  ASSERT_NE(walk->presenterOverlay(), nullptr);
  EXPECT_EQ(walk->presenter(), walk->presenterOverlay());
}

TEST_F(PresenterPanelTest, ClipsAreFoundAsMp4ThenMov) {
  EXPECT_EQ(PresenterPanel::clipIn(*bundle, "onb-test")->filename(), "onb-test.mp4");
  EXPECT_EQ(PresenterPanel::clipIn(*bundle, "onb-old")->filename(), "onb-old.mov");
  EXPECT_EQ(PresenterPanel::clipIn(*bundle, "onb-none"), std::nullopt);
  EXPECT_EQ(PresenterPanel::clipIn(*bundle, "../Resources/onb-test"), std::nullopt);
}

TEST_F(PresenterPanelTest, EachLookShowsTheClipItsPlaceholderTheLensSlotOrNothing) {
  showPanel();
  int ends = 0;
  presenter().present("onb-missing", "IMPORT", PresenterStyle::full, [&] { ++ends; });
  EXPECT_EQ(ends, 0) << "a missing clip ends only after present() returned";
  ASSERT_TRUE(QTest::qWaitFor([&] { return ends == 1; }, 2000));
  ASSERT_NE(presenter().window(), nullptr);
  EXPECT_EQ(presenter().window()->size(), QSize(184, 124));
  ASSERT_NE(shown("PresenterPlaceholder"), nullptr) << "the full look shows the placeholder";
  EXPECT_EQ(shown("presenterPlaceholderLabel")->property("text").toString(), "IMPORT");
  QQuickItem* bars = shown("presenterBars");
  ASSERT_NE(bars, nullptr);
  const auto heights = [&] {
    std::vector<double> each;
    for (const QQuickItem* bar : bars->childItems()) {
      if (qobject_cast<const QQuickItem*>(bar) && bar->width() > 0) each.push_back(bar->height());
    }
    return each;
  };
  const std::vector<double> first = heights();
  ASSERT_EQ(first.size(), 11u);
  for (const double height : first) {
    EXPECT_GE(height, 8);
    EXPECT_LE(height, 32);
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return heights() != first; }, 2000)) << "the bars sway";
  EXPECT_EQ(shown("presenterMute"), nullptr) << "no mute control without a clip";
  EXPECT_EQ(shown("presenterLensSlot"), nullptr);
  EXPECT_FALSE(presenter().showsLens());

  presenter().present("onb-missing", "IMPORT", PresenterStyle::mini, [&] { ++ends; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return ends == 2; }, 2000));
  EXPECT_EQ(presenter().window()->size(), QSize(124, 76));
  EXPECT_TRUE(presenter().showsLens());
  const QQuickItem* slot = shown("presenterLensSlot");
  ASSERT_NE(slot, nullptr) << "the mini look leaves room for the lens";
  EXPECT_EQ(QSizeF(slot->width(), slot->height()), QSizeF(124, 76));
  EXPECT_NE(slot->findChild<QQuickItem*>("presenterLens"), nullptr) << "the lens draws in it";
  EXPECT_EQ(shown("presenterCard"), nullptr);

  presenter().present("", "", PresenterStyle::full, nullptr);
  EXPECT_EQ(shown("presenterCard"), nullptr) << "an empty name shows nothing";
  EXPECT_EQ(shown("presenterLensSlot"), nullptr);

  presenter().hide(0);
  EXPECT_FALSE(presenter().window()->isVisible());
  EXPECT_EQ(presenter().content(), nullptr) << "hidden, the clip is let go";
}

TEST_F(PresenterPanelTest, AFadeFinishesItsHideOnlyWhenNothingCameMeanwhile) {
  showPanel();
  presenter().present("onb-missing", "IMPORT", PresenterStyle::full, nullptr);
  ASSERT_TRUE(presenter().window()->isVisible());

  presenter().hide(0.55);
  advance(300ms);
  EXPECT_TRUE(presenter().window()->isVisible()) << "still fading";
  presenter().present("onb-missing", "EXPORT", PresenterStyle::full, nullptr);
  advance(500ms);
  EXPECT_TRUE(presenter().window()->isVisible()) << "the present within the fade wins";
  EXPECT_EQ(presenter().window()->opacity(), 1);
  EXPECT_NE(presenter().content(), nullptr);

  presenter().hide(0.55);
  advance(200ms);
  presenter().hide(0.55);
  advance(400ms);
  EXPECT_TRUE(presenter().window()->isVisible()) << "the first fade's end does not finish the second hide";
  advance(200ms);
  EXPECT_FALSE(presenter().window()->isVisible());
  EXPECT_EQ(presenter().window()->opacity(), 1);
  EXPECT_EQ(presenter().content(), nullptr);
}

TEST_F(PresenterPanelTest, TheLensReadsTheVoiceOncePerFrameAndNothingElseDoes) {
  showPanel();
  presenter().present("onb-missing", "IMPORT", PresenterStyle::full, nullptr);
  advance(200ms);
  EXPECT_EQ(meterReads, 0) << "the placeholder has no aurora";

  presenter().present("onb-missing", "IMPORT", PresenterStyle::mini, nullptr);
  ASSERT_TRUE(presenter().showsLens());
  const int before = meterReads;
  advance(1000ms / 6);
  // Ten frames of 1/60 s, and the one that placed the window.
  EXPECT_GE(meterReads - before, 9);
  EXPECT_LE(meterReads - before, 11);
  const QQuickItem* lens = shown("presenterLensSlot");
  ASSERT_NE(lens, nullptr);
  EXPECT_GT(lens->property("low").toDouble(), 0.5) << "the aurora follows the voice";

  presenter().hide(0);
  const int hidden = meterReads;
  advance(200ms);
  EXPECT_EQ(meterReads, hidden) << "hidden, nothing reads the voice";
}

// The bubble come to rest beside a still pointer, the voice silent: its spring's last creep is no
// motion to the lens, which stops asking for display frames while the follow loop goes on.
TEST_F(PresenterPanelTest, ASilentLensAtRestBesideAStillPointerAsksForNoFrames) {
  showPanel();
  voice = {};
  presenter().present("onb-missing", "IMPORT", PresenterStyle::mini, nullptr);
  advance(3s);
  QQuickItem* lens = shown("presenterLensSlot");
  ASSERT_NE(lens, nullptr);
  EXPECT_EQ(lens->property("velocity").toPointF(), QPointF());
  EXPECT_EQ(lens->property("acceleration").toPointF(), QPointF());
  QObject* frames = lens->findChild<QObject*>("presenterLensFrames");
  ASSERT_NE(frames, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !frames->property("running").toBool(); }, 5000));
  const int reads = meterReads;
  advance(1s);
  EXPECT_GT(meterReads, reads) << "the follow loop still reads the voice";
  QTest::qWait(50);
  EXPECT_FALSE(frames->property("running").toBool());
}

// On X: the window of its own beside the pointer.
class PresenterPanelXcbTest : public PresenterPanelTest {
 protected:
  void SetUp() override {
    if (!PresenterPanel::windowsFollowThePointer()) GTEST_SKIP() << "runs on X (the .xcb entry)";
  }
  QPoint windowAt() const { return presenter_->window()->position(); }
};

TEST_F(PresenterPanelXcbTest, TheWalkthroughPresentsInAWindowOfItsOwn) {
  const auto walk = PresenterPanel::walkthrough(
      std::make_shared<platform::Defaults>(platform::Defaults::inMemory("com.example.presenter")), dependencies());
  EXPECT_EQ(walk->presenterOverlay(), nullptr) << "the panels draw no presenter";
  EXPECT_NE(dynamic_cast<PresenterPanel*>(walk->presenter()), nullptr);
}

TEST_F(PresenterPanelXcbTest, TheWindowFollowsAMovedPointerWithoutTakingTheFocus) {
  showPanel();
  QCursor::setPos(300, 200);
  ASSERT_TRUE(QTest::qWaitFor([] { return QCursor::pos() == QPoint(300, 200); }, 2000));
  presenter().present("onb-missing", "IMPORT", PresenterStyle::full, nullptr);
  QQuickWindow* window = presenter().window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_LE((windowAt() - QPoint(314, 214)).manhattanLength(), 2) << "it appears beside the pointer";

  QCursor::setPos(700, 500);
  ASSERT_TRUE(QTest::qWaitFor([] { return QCursor::pos() == QPoint(700, 500); }, 2000));
  advance(20ms);
  const QPoint underway = windowAt();
  EXPECT_GT(underway.x(), 320) << "it springs toward the pointer";
  EXPECT_LT(underway.x(), 700);
  advance(2s);
  EXPECT_LE((windowAt() - QPoint(714, 516)).manhattanLength(), 1) << "and rests beside it, a little lower";
  EXPECT_EQ(QGuiApplication::focusWindow(), &panel) << "the panel's window keeps the focus";
  EXPECT_FALSE(window->isActive());

  // Under reduced motion it jumps beside the pointer on the next frame.
  presenter().theme().setReduceMotion(true);
  QCursor::setPos(500, 300);
  ASSERT_TRUE(QTest::qWaitFor([] { return QCursor::pos() == QPoint(500, 300); }, 2000));
  advance(20ms);
  EXPECT_EQ(windowAt(), QPoint(514, 314));
  presenter().theme().setReduceMotion(false);

  // Near the screen's bottom right corner it stays on the screen, above the pointer.
  QCursor::setPos(1270, 1015);
  ASSERT_TRUE(QTest::qWaitFor([] { return QCursor::pos() == QPoint(1270, 1015); }, 2000));
  advance(2s);
  const QRect area = window->screen()->availableGeometry();
  EXPECT_LE((windowAt() - QPoint(area.right() + 1 - 184, 1015 - 14 - 124 + 2)).manhattanLength(), 1);

  // The application going to the background takes the presenter along; back in front, it shows
  // beside the pointer where that is now.
  panel.hide();
  ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 2000)) << "inactive, the presenter hides";
  QCursor::setPos(400, 400);
  ASSERT_TRUE(QTest::qWaitFor([] { return QCursor::pos() == QPoint(400, 400); }, 2000));
  showPanel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 2000)) << "active again, it comes back";
  EXPECT_LE((windowAt() - QPoint(414, 414)).manhattanLength(), 2);
  EXPECT_EQ(QGuiApplication::focusWindow(), &panel);

  presenter().hide(0);
  EXPECT_FALSE(window->isVisible());
  const QPoint hiddenAt = windowAt();
  QCursor::setPos(100, 100);
  advance(500ms);
  EXPECT_EQ(windowAt(), hiddenAt) << "a hidden presenter follows nothing";
  EXPECT_EQ(QGuiApplication::focusWindow(), &panel);
}

// Told where the tour's spotlight and card are, the window beside the pointer keeps off them: left
// of the pointer where a button lies right of it, up past both where the pointer is on the button.
TEST_F(PresenterPanelXcbTest, TheWindowBesideThePointerKeepsClearOfTheSpotlightAndTheCard) {
  showPanel();
  presenter().theme().setReduceMotion(true);
  QCursor::setPos(400, 600);
  ASSERT_TRUE(QTest::qWaitFor([] { return QCursor::pos() == QPoint(400, 600); }, 2000));
  presenter().present("onb-missing", "IMPORT", PresenterStyle::mini, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(presenter().window()));
  EXPECT_EQ(windowAt(), QPoint(402, 602)) << "nothing to keep clear of: right of and under the pointer";

  const OnboardingRect button{405, 590, 90, 32};
  presenter().keepClearOf({button});
  advance(20ms);
  EXPECT_EQ(windowAt(), QPoint(400 - 2 - 124, 602)) << "the button right of the pointer: left of it";

  const OnboardingRect card{250, 400, 320, 160};
  const OnboardingRect onButton{380, 590, 90, 32};
  presenter().keepClearOf({onButton, card});
  advance(20ms);
  EXPECT_EQ(windowAt(), QPoint(402, 400 - 2 - 76)) << "on the button under the card: up past both";
  const QRect frame(windowAt(), presenter().window()->size());
  for (const OnboardingRect& each : {onButton, card}) {
    EXPECT_FALSE(frame.intersects(QRect(int(each.x), int(each.y), int(each.width), int(each.height))));
  }

  presenter().keepClearOf({});
  advance(20ms);
  EXPECT_EQ(windowAt(), QPoint(402, 602)) << "cleared, beside the pointer again";
  presenter().hide(0);
}

// The clip plays here rather than offscreen: the media back-end keeps a few allocations of its own
// at exit, which the display server runs do not check.
TEST_F(PresenterPanelXcbTest, AClipThatIsThereIsPlayedWithItsMuteAndReplayControls) {
  showPanel();
  int ends = 0;
  presenter().present("onb-test", "IMPORT", PresenterStyle::full, [&] { ++ends; });
  QQuickItem* video = shown("PresenterVideoView");
  ASSERT_NE(video, nullptr) << "a clip that is there plays";
  EXPECT_TRUE(video->property("source").toUrl().path().endsWith("onb-test.mp4"));
  EXPECT_EQ(shown("PresenterPlaceholder"), nullptr);
  // The clip starts with its sound on; the full look's control mutes it, and unmutes it again.
  QQuickItem* mute = shown("presenterMute");
  ASSERT_NE(mute, nullptr) << "the full look offers to mute its clip";
  const auto symbol = [&] { return mute->findChild<QQuickItem*>("presenterMuteSymbol")->property("symbol").toString(); };
  EXPECT_FALSE(video->property("muted").toBool());
  EXPECT_EQ(mute->property("help").toString(), "Mute");
  EXPECT_EQ(symbol(), "speaker.wave.2.fill");
  const QPoint muteCentre = mute->mapToScene(QPointF(mute->width() / 2, mute->height() / 2)).toPoint();
  QTest::mouseClick(presenter().window(), Qt::LeftButton, {}, muteCentre);
  EXPECT_TRUE(video->property("muted").toBool()) << "the player follows the control";
  EXPECT_EQ(mute->property("help").toString(), "Unmute");
  EXPECT_EQ(symbol(), "speaker.slash.fill");
  QTest::mouseClick(presenter().window(), Qt::LeftButton, {}, muteCentre);
  EXPECT_FALSE(video->property("muted").toBool());
  EXPECT_EQ(mute->property("help").toString(), "Mute");

  ASSERT_TRUE(QTest::qWaitFor([&] { return ends == 1; }, 15000)) << "the clip's end reaches the walk";
  EXPECT_EQ(shown("presenterMute"), nullptr) << "an ended clip offers no mute";
  QQuickItem* replay = shown("presenterReplay");
  ASSERT_NE(replay, nullptr) << "but its replay";
  const QPointF centre = replay->mapToScene(QPointF(replay->width() / 2, replay->height() / 2));
  QElapsedTimer replaying;
  replaying.start();
  QTest::mouseClick(presenter().window(), Qt::LeftButton, {}, centre.toPoint());
  EXPECT_EQ(presenter().content()->property("replayToken").toInt(), 1);
  EXPECT_EQ(shown("presenterReplay"), nullptr);
  EXPECT_NE(shown("presenterMute"), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ends == 2; }, 15000)) << "the replay plays to its end again";
  // The clip lasts 1.5 s, and a player plays in real time: an end much sooner was never played.
  EXPECT_GE(replaying.elapsed(), 1000) << "the replay plays the clip, not only its end";
  EXPECT_EQ(QGuiApplication::focusWindow(), &panel) << "a click on the presenter leaves the focus alone";

  // Fading out, an ended clip shows no replay control.
  presenter().hide(0.55);
  EXPECT_EQ(shown("presenterReplay"), nullptr);
  advance(600ms);
  EXPECT_FALSE(presenter().window()->isVisible());

  // The mini look plays its clip in the round bubble, without a mute control.
  presenter().present("onb-test", "IMPORT", PresenterStyle::mini, nullptr);
  QQuickItem* card = shown("presenterCard");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(QSizeF(card->width(), card->height()), QSizeF(76, 76));
  EXPECT_NE(shown("PresenterVideoView"), nullptr);
  EXPECT_EQ(shown("presenterMute"), nullptr);
  EXPECT_FALSE(presenter().showsLens());
}

// A clip whose time its presenter follows (the hub's intro): its position reaches the caller while
// it plays, then its end, once.
TEST_F(PresenterPanelXcbTest, AFollowedClipReportsItsTimeWhileItPlaysThenItsEnd) {
  showPanel();
  EXPECT_EQ(presenter().clipPlayback("onb-test"), OnboardingPresenting::ClipPlayback::plays);
  EXPECT_EQ(presenter().clipPlayback("onb-missing"), OnboardingPresenting::ClipPlayback::missing);
  int ends = 0;
  std::vector<double> times;
  presenter().presentFollowed(
      "onb-test", "VIDEO", PresenterStyle::full, [&] { ++ends; }, [&](double seconds) { times.push_back(seconds); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return ends == 1; }, 15000)) << "the clip's end reaches the caller";
  ASSERT_GE(times.size(), 3u) << "1.5 s at a tick every 250 ms";
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  EXPECT_LE(times.back(), 1.6);
  QTest::qWait(500);
  EXPECT_EQ(ends, 1);
}

// On an OpenGL scene graph (the .gpu entry): the card's rounded corners are cut out of the window.
class PresenterPanelGpuTest : public PresenterPanelXcbTest {};

TEST_F(PresenterPanelGpuTest, TheFullLooksCardHasRoundCorners) {
  showPanel();
  presenter().present("onb-missing", "IMPORT", PresenterStyle::full, nullptr);
  QQuickWindow* window = presenter().window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const QImage drawn = window->grabWindow();
  ASSERT_EQ(drawn.size(), QSize(184, 124) * window->devicePixelRatio());
  // The corners are cleared, not drawn: black without colour (transparent where the X server gives
  // windows an alpha channel, which the virtual one does not).
  EXPECT_EQ(drawn.pixel(1, 1) & 0xffffff, 0u) << "outside the top left rounded corner";
  EXPECT_EQ(drawn.pixel(drawn.width() - 2, drawn.height() - 2) & 0xffffff, 0u) << "and the bottom right one";
  const QRgb inside = drawn.pixel(20, 8);
  // The placeholder's gradient near its top: about (0.16, 0.17, 0.21).
  EXPECT_NEAR(qRed(inside), 40, 4);
  EXPECT_NEAR(qGreen(inside), 42, 4);
  EXPECT_NEAR(qBlue(inside), 53, 4);
}

}  // namespace
}  // namespace orvin2
