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
    for (const auto token : tokens) finishes.push_back(visibility.finishes(token));
    EXPECT_EQ(finishes, c.finishes) << c.what;
    EXPECT_EQ(visibility.presented(), c.presented) << c.what;
  }
}

// The GUI thread's queue, run by hand.
struct PostedTasks {
  std::vector<std::function<void()>> tasks;
  PresenterFrameGate::Post post() {
    return [this](std::function<void()> task) { tasks.push_back(std::move(task)); };
  }
  void runAll() {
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
  auto stale = std::move(gui.tasks.front());
  gui.tasks.erase(gui.tasks.begin());
  stale();
  EXPECT_EQ(ticks, 2) << "the tick from before the stop does not run";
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
      const std::lock_guard hold(lock);
      gui.tasks.push_back(std::move(task));
    });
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
