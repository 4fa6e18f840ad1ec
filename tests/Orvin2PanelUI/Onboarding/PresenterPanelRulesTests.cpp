/*
 * Checks the rules that place, move, hide and tick the presenter without opening a window. Tables
 * of cases feed a pointer, a screen and areas to avoid into the placement functions, and the
 * resulting origin then serves as the spring's target. Hiding is checked through tokens handed out
 * by each hide and redeemed when its fade ends. The frame gate posts into a queue that the tests
 * run by hand, so they decide when a waiting tick runs relative to a stop, a restart or the gate's
 * end.
 */
#include "Orvin2PanelUI/Onboarding/PresenterPanelRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Orvin2PanelUI/Onboarding/PresenterFrameGate.h"

namespace orvin2 {
namespace {

TEST(PresenterRestingOriginTest, TheWindowRestsBesideThePointerInsideItsScreen) {
  const OnboardingRect screen{0, 0, 1280, 1000};
  struct Case {
    const char* what;
    PresenterStyle style;
    OnboardingPoint pointer;
    std::optional<OnboardingRect> area;
    OnboardingPoint origin;
  };
  // The window is 184 × 124 in the full look and 124 × 76 in the mini one. Too low, it flips above
  // the pointer; too far right, it only slides back: 1270 + 14 + 184 passes 1280, so x becomes
  // 1096. In the area smaller than the window, x lands at 16, left of the area's own edge at 100,
  // because the right edge wins over the left and the top over the bottom.
  const Case cases[] = {
      {"full: 14 right of the pointer, its top 14 under it", PresenterStyle::full, {500, 500}, screen, {514, 514}},
      {"mini: 2 right, 2 under", PresenterStyle::mini, {500, 500}, screen, {502, 502}},
      {"full near the bottom: its bottom edge 14 above the pointer", PresenterStyle::full, {500, 950}, screen,
       {514, 950 - 14 - 124}},
      {"mini near the bottom", PresenterStyle::mini, {500, 990}, screen, {502, 990 - 2 - 76}},
      {"full near the right edge", PresenterStyle::full, {1270, 300}, screen, {1280 - 184, 314}},
      {"mini near the right edge", PresenterStyle::mini, {1270, 300}, screen, {1280 - 124, 302}},
      {"left of and above the area", PresenterStyle::full, {-50, 0}, OnboardingRect{0, 25, 1280, 975}, {0, 25}},
      {"a second screen to the right", PresenterStyle::full, {1300, 20}, OnboardingRect{1280, 0, 1920, 1080},
       {1314, 34}},
      {"an area smaller than the window keeps its right and top edges", PresenterStyle::full, {150, 120},
       OnboardingRect{100, 100, 100, 50}, {200 - 184, 100}},
      {"no screen: not kept", PresenterStyle::full, {5000, -30}, std::nullopt, {5014, -16}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(presenterRestingOrigin(c.pointer, c.style, c.area), c.origin) << c.what;
  }
}

// The presenter keeps off the tour's spotlight and card: in the panel's window from its lower right
// corner to the lower left, or up past them; beside the pointer from its right to its left, or up.
TEST(PresenterRestingOriginTest, TheBubbleRestsClearOfTheSpotlightAndTheCard) {
  const OnboardingRect panel{0, 0, 342, 765};
  // In the panel only the round bubble is placed, 76 square; beside the pointer the mini window is
  // 124 wide.
  const OnboardingSize mini{76, 76};
  // The docked bottom bar (its primary button on the right) lit, and the card above it.
  const OnboardingRect bar{5, 713, 332, 46};
  const OnboardingRect card{12, 533, 318, 168};
  const OnboardingRect button{240, 720, 90, 32};
  struct Case {
    const char* what;
    std::vector<OnboardingRect> clear;
    OnboardingPoint origin;
  };
  // The lower right corner spans x 252 to 328 and y 675 to 751, so it meets the button, while the
  // lower left ends at x 90 and is clear. The bar blocks both corners. Just above it the bubble
  // would span y 623 to 699, which meets the wide card (533 to 701) and sends it on up to 443; the
  // narrow card ends at x 212, so 623 stands.
  const Case cases[] = {
      {"nothing to keep clear of: the lower right corner", {}, {342 - 14 - 76, 765 - 14 - 76}},
      {"a card at the top: still the lower right", {{12, 40, 318, 160}}, {252, 675}},
      {"the primary button lit: the lower left corner", {button}, {14, 675}},
      {"the whole bar lit, the card above it: up past both, on the right", {bar, card}, {252, 533 - 14 - 76}},
      {"the whole bar lit beside a narrow card on the left: just above the bar", {bar, {12, 533, 200, 168}},
       {252, 713 - 14 - 76}},
  };
  for (const Case& c : cases) {
    const OnboardingPoint origin = presenterCornerOrigin(panel, mini, 14, c.clear);
    EXPECT_EQ(origin, c.origin) << c.what;
    for (const OnboardingRect& each : c.clear) {
      EXPECT_FALSE((OnboardingRect{origin.x, origin.y, mini.width, mini.height}).intersects(each)) << c.what;
    }
  }
  // Nowhere clear inside the panel: where it rests without them.
  EXPECT_EQ(presenterCornerOrigin(panel, mini, 14, {{0, 0, 342, 765}}), (OnboardingPoint{252, 675}));

  // Beside the pointer on its screen, over the panel's window at (100, 100).
  const OnboardingRect screen{0, 0, 1280, 1000};
  const OnboardingPoint pointer{385, 836};
  const OnboardingRect litButton = button.translated(100, 100);
  const OnboardingRect litCard = card.translated(100, 100);
  EXPECT_EQ(presenterRestingOrigin(pointer, PresenterStyle::mini, screen, {}), (OnboardingPoint{387, 838}));
  EXPECT_EQ(presenterRestingOrigin(pointer, PresenterStyle::mini, screen, {{900, 0, 10, 10}}),
            (OnboardingPoint{387, 838}))
      << "what it does not meet changes nothing";
  EXPECT_EQ(presenterRestingOrigin({345, 836}, PresenterStyle::mini, screen, {{350, 820, 90, 32}}),
            (OnboardingPoint{345 - 2 - 124, 838}))
      << "a button right of the pointer: left of it";
  // The lit button spans x 340 to 430 and y 820 to 852, so it blocks the right side and also the
  // left one, which would span x 259 to 383. Above the button, y 742 to 818 meets the card, which
  // ends at 801, hence the climb past the card's top at 633.
  const OnboardingPoint up = presenterRestingOrigin(pointer, PresenterStyle::mini, screen, {litButton, litCard});
  EXPECT_EQ(up, (OnboardingPoint{387, 633 - 2 - 76})) << "the pointer on the button under the card: up past both";
}

TEST(PresenterRestingOriginTest, TheSpringSettlesALittleBelowTheRestingPlaceOrSnapsThere) {
  const OnboardingPoint pointer{500, 500};
  const OnboardingRect screen{0, 0, 1280, 1000};
  struct Case {
    PresenterStyle style;
    bool reduceMotion;
    // Where the window comes to rest from the top-left corner, and after how many frames at most.
    OnboardingPoint settled;
    int frames;
  };
  // The spring's lift stays in the resting place: 1.5 in the full look and 4 in the mini one.
  // Reduced motion snaps to the bare target in a single frame, with no lift. The 600 frames are
  // ten seconds, enough to settle within 1e-6.
  const Case cases[] = {
      {PresenterStyle::full, false, {514, 515.5}, 600},
      {PresenterStyle::mini, false, {502, 506}, 600},
      {PresenterStyle::full, true, {514, 514}, 1},
      {PresenterStyle::mini, true, {502, 502}, 1},
  };
  for (const Case& c : cases) {
    PresenterBubblePhysics physics;
    const OnboardingPoint target = presenterRestingOrigin(pointer, c.style, screen);
    for (int frame = 0; frame < c.frames; ++frame) {
      physics.step(target, 1.0 / 60, presenterSpring(c.style, c.reduceMotion));
    }
    EXPECT_NEAR(physics.position.x, c.settled.x, 1e-6) << static_cast<int>(c.style) << c.reduceMotion;
    EXPECT_NEAR(physics.position.y, c.settled.y, 1e-6) << static_cast<int>(c.style) << c.reduceMotion;
  }
  EXPECT_EQ(presenterLensBob(2.6 / 4, true), 0) << "no bob under reduced motion";
  // The bob is a wave of 2.6 s reaching 2 either way: a quarter period, 0.65 s, is its top and
  // three quarters, 1.95 s, its bottom.
  EXPECT_NEAR(presenterLensBob(2.6 / 4, false), 2, 1e-12);
  EXPECT_NEAR(presenterLensBob(2.6 * 3 / 4, false), -2, 1e-12);
}

TEST(PresenterHideGenerationTest, OnlyTheLatestHideFinishesAfterItsFade) {
  struct Case {
    const char* what;
    // p: present, h: hide (its token kept in order).
    std::string steps;
    // Whether each hide's fade finishes its hide once all steps ran.
    std::vector<bool> finishes;
    bool presented;
  };
  const Case cases[] = {
      {"a hide's fade finishes it", "ph", {true}, false},
      {"a present within the fade wins", "php", {false}, true},
      {"of two hides only the second finishes", "phh", {false, true}, false},
      {"a hide after the present within a fade", "phph", {false, true}, false},
  };
  for (const Case& c : cases) {
    PresenterHideGeneration visibility;
    std::vector<std::int64_t> tokens;
    for (const char step : c.steps) {
      if (step == 'p') visibility.present();
      else tokens.push_back(visibility.hide());
    }
    std::vector<bool> finishes;
    // The tokens are redeemed oldest first and only after the last step, as when fades end late; a
    // stale token must be refused without spoiling the newer one.
    for (const auto token : tokens) finishes.push_back(visibility.finishes(token));
    EXPECT_EQ(finishes, c.finishes) << c.what;
    EXPECT_EQ(visibility.presented(), c.presented) << c.what;
  }
}

// The GUI thread's queue, run by hand.
struct PostedTasks {
  std::vector<std::function<void()>> tasks;
  // The returned function keeps a pointer to this queue, so the queue has to outlive the gate and
  // stay where it is.
  PresenterFrameGate::Post post() {
    return [this](std::function<void()> task) { tasks.push_back(std::move(task)); };
  }
  void runAll() {
    // The batch is moved out before it runs, so a task that posts another adds to the next batch
    // instead of changing the vector being walked.
    auto now = std::move(tasks);
    tasks.clear();
    for (auto& task : now) task();
  }
};

TEST(PresenterFrameGateTest, FramesWhileOneWaitsAreDroppedAndAStopDiscardsTheWaitingOne) {
  PostedTasks gui;
  PresenterFrameGate gate(gui.post());
  int ticks = 0;
  const auto tick = [&] { ++ticks; };
  for (int frame = 0; frame < 3; ++frame) gate.enqueue(tick);
  ASSERT_EQ(gui.tasks.size(), 1u) << "one tick waits, the other frames are dropped";
  gui.runAll();
  EXPECT_EQ(ticks, 1);
  gate.enqueue(tick);
  EXPECT_EQ(gui.tasks.size(), 1u) << "once it ran, the next frame waits again";
  gui.runAll();
  EXPECT_EQ(ticks, 2);

  // Stopped with a tick waiting: that tick never runs, and when it comes it leaves the one waiting
  // since the restart alone.
  gate.enqueue(tick);
  gate.stop();
  gate.enqueue(tick);
  ASSERT_EQ(gui.tasks.size(), 2u);
  // The older task is taken out and run alone, with the one from after the restart still queued
  // behind it.
  auto stale = std::move(gui.tasks.front());
  gui.tasks.erase(gui.tasks.begin());
  stale();
  EXPECT_EQ(ticks, 2) << "the tick from before the stop does not run";
  // Had the stale task cleared the mark of a waiting tick, this frame would be posted too and the
  // queue would hold two.
  gate.enqueue(tick);
  EXPECT_EQ(gui.tasks.size(), 1u) << "the tick after the restart still waits";
  gui.runAll();
  EXPECT_EQ(ticks, 3);
}

TEST(PresenterFrameGateTest, FramesFromManyThreadsLeaveOneTickAndATickOutlivingTheGateDoesNothing) {
  PostedTasks gui;
  std::mutex lock;
  int ticks = 0;
  {
    PresenterFrameGate gate([&](std::function<void()> task) {
      // The gate posts from whichever thread enqueued, so the queue needs the lock here; after the
      // block the threads are joined and it is read without one.
      const std::lock_guard hold(lock);
      gui.tasks.push_back(std::move(task));
    });
    // Declared after the gate, the threads are joined before the gate is destroyed, so no enqueue
    // reaches a dead gate. Of their 2000 frames only the first is posted, since nothing runs the
    // queue meanwhile.
    std::vector<std::jthread> sources;
    for (int source = 0; source < 4; ++source) {
      sources.emplace_back([&] {
        for (int frame = 0; frame < 500; ++frame) gate.enqueue([&] { ++ticks; });
      });
    }
  }
  EXPECT_EQ(gui.tasks.size(), 1u);
  gui.runAll();
  EXPECT_EQ(ticks, 0) << "the gate went away before its tick ran";
}

}  // namespace
}  // namespace orvin2
