// The tour cursor's demonstration on a timer of the test's own (virtual seconds), with a narration
// whose position the test sets: its stops and gestures, its cue, what each gesture changes and
// when, reduce motion, cancellation and restart, and import-2a's narrated walk over the editor's
// track headers.
#include "Orvin2PanelUI/Onboarding/OnboardingAppCursorDemo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "Orvin2PanelUI/Onboarding/OnboardingPresenting.h"

namespace orvin2 {
namespace {

using Demo = OnboardingAppCursorDemo;
using Animation = OnboardingCursorAnimation;
using Gesture = OnboardingDemoGesture;

// Timers on virtual seconds, run in the order they come due (the earlier started first on a tie).
class FakeTimers {
 public:
  // Hands the demo a scheduler: each call stores the callback under a fresh id, due `seconds`
  // after the current virtual time, and returns a function that cancels it. Cancelling after the
  // timer has fired is harmless, as erasing an id the map no longer holds does nothing. Both
  // lambdas keep `this`, so the timers must outlive every demo that was given them.
  Demo::Timer timer() {
    return [this](double seconds, std::function<void()> then) {
      const int id = next_++;
      pending_.emplace(id, Pending{now + seconds, std::move(then)});
      return std::function<void()>([this, id] { pending_.erase(id); });
    };
  }
  // Advances the clock by repeatedly taking the earliest timer, setting `now` to its due time and
  // running it. A callback may start further timers, and those due before the end run within the
  // same call, so one long `runFor` can play a whole demonstration.
  void runFor(double seconds) {
    const double end = now + seconds;
    for (;;) {
      auto due = pending_.end();
      for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        // The strict comparison keeps the first timer found on a tie. The map iterates by rising
        // id, so that is the one started first.
        if (due == pending_.end() || it->second.at < due->second.at) due = it;
      }
      // The small tolerance lets a timer due exactly at the end run even when summed doubles land
      // a hair above it, for instance steps of 0.05 s added up many times.
      if (due == pending_.end() || due->second.at > end + 1e-9) break;
      now = due->second.at;
      // The callback is moved out and its entry erased before it runs, since it may start or
      // cancel timers itself and so change the map. An entry left in place would also be found
      // again as due.
      auto then = std::move(due->second.then);
      pending_.erase(due);
      then();
    }
    // The clock ends on the requested time even when the last timer came earlier, so later calls
    // add up exactly: 1.0 and then 30 give 31.000 in the recorded lines.
    now = end;
  }
  std::size_t pending() const { return pending_.size(); }

  double now = 0;

 private:
  struct Pending {
    double at;
    std::function<void()> then;
  };
  std::map<int, Pending> pending_;
  int next_ = 1;
};

// A narration speaking `clip`, `offset` seconds in when the test's time was 0.
struct FakeNarration : OnboardingNarrating {
  explicit FakeNarration(const FakeTimers& timers) : timers(timers) {}
  void stop() override {}
  std::optional<std::string> speaking() const override { return clip; }
  // The position follows the test's clock, so a mark at 10.6 s is reached when `offset + now` gets
  // there. An empty `clip` equals no string, so silence gives no position, just as another clip or
  // an unrendered one does.
  std::optional<double> elapsed(const std::string& asked) const override {
    if (asked != clip || !rendered) return std::nullopt;
    return offset + timers.now;
  }
  const FakeTimers& timers;
  std::optional<std::string> clip;
  double offset = 0;
  // The device has rendered some of it.
  bool rendered = true;
};

// Turns an animation into the short text the expected lines are written in. Durations are rounded
// to three decimals, so a glide of 0.3491 s reads "easeInOut 0.349"; a spring shows its duration
// and its damping with two.
std::string Describe(const Animation& animation) {
  char text[48];
  switch (animation.curve) {
    case Animation::Curve::none:
      return "at once";
    case Animation::Curve::easeInOut:
      std::snprintf(text, sizeof text, "easeInOut %.3f", animation.duration);
      return text;
    case Animation::Curve::easeOut:
      std::snprintf(text, sizeof text, "easeOut %.3f", animation.duration);
      return text;
    case Animation::Curve::spring:
      std::snprintf(text, sizeof text, "spring %.2f/%.2f", animation.duration, animation.damping);
      return text;
  }
  // Each curve returns above; this return only gives the function a value after the switch.
  return {};
}

std::string Describe(const std::optional<OnboardingPoint>& point) {
  if (!point) return "none";
  char text[48];
  std::snprintf(text, sizeof text, "(%g, %g)", point->x, point->y);
  return text;
}

// Every change of the state as "time field=value (animation)", one line per changed field.
class Recorder {
 public:
  explicit Recorder(const FakeTimers& timers) : timers_(timers) {}
  // Compares the state with the one seen last and writes a line for each field that differs, so a
  // notification without a change adds nothing. Within one call the lines follow the order of the
  // checks below. Where an expected list shows another order, such as click before pressing, the
  // changes arrived in separate notifications, and that order is part of what is tested.
  void take(const OnboardingAppCursorState& state, const OnboardingAppCursorAnimations& animations) {
    char at[16];
    std::snprintf(at, sizeof at, "%.3f ", timers_.now);
    const auto line = [&](const std::string& field, const std::string& value, const Animation& animation) {
      lines.push_back(at + field + "=" + value + " (" + Describe(animation) + ")");
    };
    if (state.pointerTip != last_.pointerTip) line("tip", Describe(state.pointerTip), animations.pointerTip);
    if (state.isPressing != last_.isPressing) line("pressing", state.isPressing ? "yes" : "no", animations.pressing);
    if (state.isIlluminated != last_.isIlluminated) line("lit", state.isIlluminated ? "yes" : "no", animations.illuminated);
    if (state.activeZoneID != last_.activeZoneID) line("zone", state.activeZoneID.value_or("none"), animations.activeZone);
    if (state.sweepIndex != last_.sweepIndex) {
      // The sweep index, like the click point further down, has no animation of its own among
      // those passed in, so it is always written as "at once".
      line("sweep", state.sweepIndex ? std::to_string(*state.sweepIndex) : "none", Animation::none());
    }
    if (state.sweepFraction != last_.sweepFraction) {
      // The cast drops decimals, which loses nothing for the values 0 and 1 that the expected
      // lines use.
      line("fraction", std::to_string(static_cast<int>(state.sweepFraction)), animations.sweepFraction);
    }
    if (state.marqueeVisible != last_.marqueeVisible) line("marquee", state.marqueeVisible ? "yes" : "no", animations.marquee);
    if (state.clickPoint != last_.clickPoint) line("click", Describe(state.clickPoint), Animation::none());
    if (state.clickRippleExpanded != last_.clickRippleExpanded) {
      line("ripple", state.clickRippleExpanded ? "out" : "in", animations.ripple);
    }
    last_ = state;
  }
  // The lines naming `field`.
  std::vector<std::string> of(const std::string& field) const {
    std::vector<std::string> found;
    for (const auto& line : lines) {
      // The space in front and the equals sign behind make this match the whole field name, not a
      // part of a longer one.
      if (line.find(" " + field + "=") != std::string::npos) found.push_back(line);
    }
    return found;
  }
  std::vector<std::string> lines;

 private:
  const FakeTimers& timers_;
  // Starts as a default state, so the first lines show how the demo's first state differs from the
  // defaults.
  OnboardingAppCursorState last_;
};

// A spotlight of 300 × 60 at (100, 100), with two zones when asked.
OnboardingHighlightGeometry Highlight(bool withZones) {
  OnboardingHighlightGeometry highlight{{{100, 100, 300, 60}, 12}, {}};
  if (withZones) {
    highlight.zones = {{"first", {110, 110, 40, 40}, 8}, {"second", {300, 110, 60, 40}, 8}};
  }
  return highlight;
}

// Leaves the budget, the narration clip and reduce motion at their defaults. With no clip and a
// step that is no narrated walk, the tests built on this run with the default cue.
OnboardingAppCursorInputs Inputs(bool withZones, Gesture gesture) {
  OnboardingAppCursorInputs inputs;
  inputs.highlight = Highlight(withZones);
  inputs.stepID = "step";
  inputs.gesture = gesture;
  return inputs;
}

class OnboardingAppCursorDemoTest : public ::testing::Test {
 protected:
  // The order of these members matters: the narration and the recorder hold references to the
  // timers, and the demo is built from the timers and the narration. Being declared last, the demo
  // is also destroyed first, while everything it points to still exists.
  FakeTimers timers;
  FakeNarration narration{timers};
  Recorder recorder{timers};
  // Whether the demonstration ran at each change the view heard.
  std::vector<bool> heardRunning;
  // The callback reads the state back from `demo` itself, so each recorded line shows what a view
  // would find at the moment it is notified.
  Demo demo{timers.timer(), &narration, [this] {
              recorder.take(demo.state(), demo.animations());
              heardRunning.push_back(demo.running());
            }};
};

// Checks the choice between clicking and sweeping for each stop. A zone is clicked under both
// gestures. The spotlight is clicked only when it has no zones and the gesture is a click; with
// zones it is swept first, so the last two rows expect the same result.
TEST(OnboardingAppCursorRulesTest, ZonesAreClickedAndTheSpotlightIsSweptUnlessItIsClickedAlone) {
  const struct {
    bool withZones;
    Gesture gesture;
    std::vector<bool> clicks;  // per stop
  } rows[] = {
      {false, Gesture::select, {false}},
      {false, Gesture::click, {true}},
      {true, Gesture::select, {false, true, true}},
      {true, Gesture::click, {false, true, true}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "zones " << row.withZones << ", click gesture "
                                    << (row.gesture == Gesture::click));
    const auto stops = Demo::stops(Highlight(row.withZones));
    ASSERT_EQ(stops.size(), row.clicks.size());
    EXPECT_TRUE(stops.front().isOuter());
    // Both highlights share one cutout, so the one without zones can serve as the expected rect in
    // all the rows.
    EXPECT_EQ(stops.front().rect, Highlight(false).cutout.rect);
    for (std::size_t i = 0; i < stops.size(); ++i) {
      EXPECT_EQ(Demo::isClickStop(stops[i], row.withZones, row.gesture), row.clicks[i]) << i;
    }
  }
  EXPECT_EQ(Demo::stops(Highlight(true))[2], (OnboardingCursorStop{"second", {300, 110, 60, 40}, 8}));
}

// A missing budget is written as -1.0, which keeps it apart from a real one, and whole numbers
// keep their decimal, so 10 gives "10.0". The exact text matters because a difference in any of
// the three parts gives another key.
TEST(OnboardingAppCursorRulesTest, TheTaskKeyNamesTheStepTheGestureAndTheBudget) {
  EXPECT_EQ(Demo::taskKey("import-2a", Gesture::click, std::nullopt), "import-2a#click#-1.0");
  EXPECT_EQ(Demo::taskKey("import-2a", Gesture::click, 8.5), "import-2a#click#8.5");
  EXPECT_EQ(Demo::taskKey("import-2a", Gesture::select, 10.0), "import-2a#select#10.0");
  EXPECT_EQ(Demo::taskKey("x", Gesture::select, 0.1), "x#select#0.1");
}

TEST(OnboardingAppCursorRulesTest, AMoveTakesItsDistanceAtNineHundredPointsASecondWithinItsBounds) {
  const struct {
    std::optional<OnboardingPoint> from;
    OnboardingPoint to;
    double seconds;
  } rows[] = {
      {std::nullopt, {500, 500}, 0.32}, {OnboardingPoint{0, 0}, {30, 40}, 0.18},  {OnboardingPoint{0, 0}, {270, 360}, 0.5},
      {OnboardingPoint{0, 0}, {0, 5000}, 0.62}, {OnboardingPoint{10, 10}, {10, 10}, 0.18},
  };
  for (const auto& row : rows) {
    EXPECT_DOUBLE_EQ(Demo::moveTime(row.from, row.to), row.seconds) << Describe(row.from) << " to " << row.to.x;
  }
}

TEST(OnboardingAppCursorRulesTest, TheCueDropsItsHoldOnANarratedWalkAndFitsTheBudgetCountingOneSelection) {
  using Cue = OnboardingTuning::Cue;
  const auto with = [](std::string step, std::optional<std::string> clip, std::optional<double> budget, bool zones,
                       Gesture gesture) {
    OnboardingAppCursorInputs inputs = Inputs(zones, gesture);
    inputs.stepID = std::move(step);
    inputs.narrationClip = std::move(clip);
    inputs.budget = budget;
    return inputs;
  };
  Cue narrated;
  // A narrated walk gets its pauses from the narration's marks, so the cue's hold after the sweep
  // is zero. The rows show that this takes both a step with a walk and a clip; either one alone
  // leaves the default cue.
  narrated.hold = 0;
  const struct {
    const char* what;
    OnboardingAppCursorInputs inputs;
    Cue cue;
  } rows[] = {
      {"default", with("step", std::nullopt, std::nullopt, true, Gesture::select), Cue{}},
      {"a walk without its clip", with("import-2a", std::nullopt, std::nullopt, true, Gesture::select), Cue{}},
      {"a clip without a walk", with("import-1", "voice-import-1", std::nullopt, true, Gesture::select), Cue{}},
      {"a narrated walk", with("import-2a", "voice-import-2a", std::nullopt, true, Gesture::select), narrated},
      {"a click alone counts one selection", with("step", std::nullopt, 2.0, false, Gesture::click), Cue{}.fitted(1, 1, 2.0)},
      {"a sweep and two zones", with("step", std::nullopt, 3.0, true, Gesture::click), Cue{}.fitted(1, 2, 3.0)},
      {"a budget used up by the lead", with("step", std::nullopt, 0.65, true, Gesture::click), Cue{}},
      {"a narrated walk fitted", with("import-2a", "voice-import-2a", 2.0, true, Gesture::select),
       narrated.fitted(1, 2, 2.0)},
  };
  // The expected cues come from `fitted` itself, so these rows check which counts and budget are
  // passed to it and when it is skipped. The check after the loop pins one fitted number
  // independently. It picks its row by index 4, so a row added before that one moves it.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Demo::cue(row.inputs), row.cue);
  }
  // The lone click is squeezed: (1.35 - 0.6) / (0.35 + 1.54 + 1.08) = 0.2525, raised to the 40 % floor.
  EXPECT_NEAR(Demo::cue(rows[4].inputs).sweep, 0.62 * 0.4, 1e-9);
}

TEST_F(OnboardingAppCursorDemoTest, AClickStepClicksTheSpotlightsCentreThenRestsBelowItRightAligned) {
  demo.start(Inputs(false, Gesture::click));
  timers.runFor(10);
  // From the start point 7 points off the corner to the centre (250, 130): 161 points, the
  // shortest move; the lead-in, the move and its settle, the press held 0.14 s, 0.3 s after the last
  // click, then the rest below the spotlight.
  EXPECT_THAT(recorder.lines, testing::ElementsAre(
                                  "0.000 tip=(93, 93) (at once)",
                                  "0.350 tip=(250, 130) (easeInOut 0.180)",
                                  "0.750 pressing=yes (easeOut 0.110)",
                                  "0.890 click=(250, 130) (at once)",
                                  "0.890 pressing=no (spring 0.24/0.70)",
                                  "0.890 ripple=out (easeOut 0.500)",
                                  "0.890 lit=yes (easeOut 0.260)",
                                  "1.190 click=none (at once)",
                                  "1.190 tip=(381, 163) (easeInOut 0.450)"));
  // Ten seconds is far beyond the last change at 1.190, so by now the run must be over, and an
  // empty timer list shows that it left no callback behind.
  EXPECT_FALSE(demo.running());
  EXPECT_EQ(timers.pending(), 0u);
}

// The sweep starts once the pointer has settled at the top-left corner: 0.35 s lead-in, 0.18 s for
// the 9.9 points from (93, 93), then 0.22 s to settle, together 0.75. The drag takes 0.62 s, to
// 1.37, and the marquee's index is held 0.72 s more, to 2.09. Pointer and fraction share one curve
// and duration, which keeps the marquee's corner under the pointer.
TEST_F(OnboardingAppCursorDemoTest, ASelectStepDragsTheMarqueeCornerToCornerAndStaysThereWithoutARestMove) {
  demo.start(Inputs(false, Gesture::select));
  timers.runFor(10);
  EXPECT_THAT(recorder.lines, testing::ElementsAre(
                                  "0.000 tip=(93, 93) (at once)",
                                  "0.350 tip=(100, 100) (easeInOut 0.180)",
                                  "0.750 sweep=0 (at once)",
                                  "0.750 marquee=yes (at once)",
                                  "0.750 pressing=yes (easeOut 0.120)",
                                  "0.750 tip=(400, 160) (easeInOut 0.620)",
                                  "0.750 fraction=1 (easeInOut 0.620)",
                                  "1.370 pressing=no (spring 0.22/0.74)",
                                  "1.370 lit=yes (easeOut 0.280)",
                                  "1.370 marquee=no (easeOut 0.280)",
                                  "2.090 sweep=none (at once)"));
  EXPECT_EQ(demo.state().pointerTip, (OnboardingPoint{400, 160})) << "at the spotlight's bottom-right corner";
  EXPECT_FALSE(demo.running());
  // Guards `back()`, which must not be called on an empty vector.
  ASSERT_FALSE(heardRunning.empty());
  EXPECT_FALSE(heardRunning.back()) << "the view hears that the run ended, though nothing moved at its end";
}

// Runs the same highlight under both gestures and expects the same result, since with zones the
// gesture no longer decides anything.
TEST_F(OnboardingAppCursorDemoTest, WithZonesTheSpotlightIsSweptThenEachZoneClickedInTurnWhateverTheGesture) {
  for (const Gesture gesture : {Gesture::select, Gesture::click}) {
    SCOPED_TRACE(gesture == Gesture::click ? "click" : "select");
    // Each pass needs its own recorder, because a shared one would compare the new demo's first
    // state with the end of the previous run. The clock is not reset and stands at 20 s for the
    // second pass, so the checks below match parts of lines without their times.
    Recorder seen{timers};
    Demo watched{timers.timer(), &narration, [&] { seen.take(watched.state(), watched.animations()); }};
    watched.start(Inputs(true, gesture));
    timers.runFor(20);
    EXPECT_THAT(seen.of("sweep"), testing::ElementsAre(testing::HasSubstr("sweep=0"), testing::HasSubstr("sweep=none")))
        << "one marquee, over the spotlight";
    EXPECT_THAT(seen.of("zone"), testing::ElementsAre(testing::HasSubstr("zone=first (easeOut 0.260)"),
                                                      testing::HasSubstr("zone=second (easeOut 0.260)")));
    // The click points are the zones' centres: (110 + 20, 110 + 20) and (300 + 30, 110 + 20). Each
    // is cleared again before the next. The spotlight's centre, (250, 130), is missing from the
    // list, which shows that it was swept and not clicked.
    EXPECT_THAT(seen.of("click"), testing::ElementsAre(testing::HasSubstr("click=(130, 130)"), testing::HasSubstr("none"),
                                                       testing::HasSubstr("click=(330, 130)"), testing::HasSubstr("none")));
    const auto& state = watched.state();
    EXPECT_TRUE(state.isIlluminated);
    EXPECT_EQ(state.activeZoneID, "second");
    // The pointer rests 19 points left of the zone's right edge and 3 below its bottom, the same
    // offsets as under a spotlight clicked alone.
    EXPECT_EQ(state.pointerTip, (OnboardingPoint{360 - 19, 150 + 3})) << "below the last zone, right-aligned";
    EXPECT_FALSE(state.marqueeVisible);
    EXPECT_FALSE(state.clickPoint);
    EXPECT_FALSE(watched.running());
  }
}

// With reduce motion the whole run happens inside `start`. The checks follow without advancing the
// clock, so a timer of any length would fail them.
TEST_F(OnboardingAppCursorDemoTest, ReduceMotionShowsTheEndAtOnceWithoutAnyWait) {
  for (const bool withZones : {true, false}) {
    SCOPED_TRACE(withZones);
    Recorder seen{timers};
    bool endHeard = false;
    Demo reduced{timers.timer(), &narration, [&] {
                   seen.take(reduced.state(), reduced.animations());
                   // Overwritten at each notification, so after `start` it tells whether the last
                   // one already found the demo stopped.
                   endHeard = !reduced.running();
                 }};
    OnboardingAppCursorInputs inputs = Inputs(withZones, Gesture::click);
    inputs.reduceMotion = true;
    reduced.start(inputs);
    EXPECT_FALSE(reduced.running());
    EXPECT_TRUE(endHeard);
    EXPECT_EQ(timers.pending(), 0u);
    for (const auto& line : seen.lines) EXPECT_THAT(line, testing::EndsWith("(at once)"));
    EXPECT_TRUE(reduced.state().isIlluminated);
    // The end shown here differs from that of an animated run: the first zone is active, not the
    // last, and the pointer stands on the spotlight's bottom-right corner instead of resting below
    // a zone.
    EXPECT_EQ(reduced.state().activeZoneID, withZones ? std::optional<std::string>("first") : std::nullopt);
    EXPECT_EQ(reduced.state().pointerTip, (OnboardingPoint{400, 160}));
  }
}

TEST_F(OnboardingAppCursorDemoTest, ACancelledRunChangesNothingMoreAndARestartGlidesBackFromWhereThePointerIs) {
  demo.start(Inputs(true, Gesture::click));
  // The sweep lasts from 0.75 to 1.37 s, so at 1.0 the marquee is visible and the press is held,
  // which leaves the restart something to clear.
  timers.runFor(1.0);  // mid-sweep
  ASSERT_TRUE(demo.state().marqueeVisible);
  demo.cancel();
  // Marks where the recorded lines end at the cancellation. The check after the wait relies on the
  // count staying the same, and the restart's lines are read from this index on.
  const auto cancelledAt = recorder.lines.size();
  const OnboardingAppCursorState left = demo.state();
  timers.runFor(30);
  EXPECT_EQ(recorder.lines.size(), cancelledAt);
  // Cancelling freezes the state as it was, marquee included. Putting it back is left to the next
  // `start`.
  EXPECT_EQ(demo.state(), left);
  EXPECT_EQ(timers.pending(), 0u);
  EXPECT_FALSE(demo.running());

  // The same view runs again: the marquee and press clear at once, the pointer glides back from the
  // marquee's far corner the sweep was heading for (314.2 points away: 0.349 s).
  demo.start(Inputs(true, Gesture::click));
  // The pointer's stored tip is already the sweep's target, (400, 160), although the drag was cut
  // short, so the way back is measured from there: 307 across and 67 up. The clearing lines come
  // before the tip, so they were notified before the glide began.
  EXPECT_THAT(std::vector<std::string>(recorder.lines.begin() + static_cast<long>(cancelledAt), recorder.lines.end()),
              testing::ElementsAre("31.000 pressing=no (at once)", "31.000 sweep=none (at once)",
                                   "31.000 fraction=0 (at once)", "31.000 marquee=no (at once)",
                                   "31.000 tip=(93, 93) (easeInOut 0.349)"));
  // Starting again while it runs cancels the running one: only the new run's moves follow.
  timers.runFor(0.5);
  demo.start(Inputs(false, Gesture::select));
  timers.runFor(30);
  // The recorder has followed all three runs, so an empty list covers both cancelled ones, which
  // were stopped before a click, and the last, which selects a spotlight without zones.
  EXPECT_THAT(recorder.of("click"), testing::IsEmpty()) << "the cancelled run never reached its first click";
  EXPECT_EQ(demo.state().pointerTip, (OnboardingPoint{400, 160}));
  EXPECT_FALSE(demo.state().activeZoneID);
}

// import-2a over the editor's track headers: a sweep over the headers, then their mute-and-solo
// and volume controls clicked, each move held for the narration's marks at 10.6, 12.9 and 25.7 s.
class OnboardingAppCursorImportWalk : public OnboardingAppCursorDemoTest {
 protected:
  // Builds the highlight through the real geometry function from measured control frames, so the
  // zones and their ids come from there and not from the test. The frames' centres are (50, 90)
  // for mute and solo and (130, 90) for the volume, the points the tests look for.
  static OnboardingAppCursorInputs trackControls() {
    OnboardingMeasuredFrames frames;
    frames.editorControls = {{"trackHeaderMuteSolo", {20, 80, 60, 20}}, {"trackHeaderVolume", {90, 80, 80, 20}}};
    OnboardingAppCursorInputs inputs;
    inputs.highlight =
        OnboardingHighlightGeometry::highlight(OnboardingAnchorID::vizTrackHeaders, {10, 60, 200, 300}, frames);
    inputs.stepID = "import-2a";
    inputs.gesture = Gesture::select;
    inputs.narrationClip = "voice-import-2a";
    return inputs;
  }
  void run() {
    const OnboardingAppCursorInputs inputs = trackControls();
    // A failed assertion here leaves only this helper, not the calling test. The test then goes on
    // without a run and fails at its own checks.
    ASSERT_EQ(inputs.highlight.zones.size(), 2u);
    demo.start(inputs);
    // Long enough to pass the last mark at 25.7 s and the rest move after it.
    timers.runFor(40);
  }
  // When the pointer set off for the stop at `centre` (a zone's click target), in seconds.
  double departureTo(const std::string& centre) const {
    // The demo sets the tip to its target when a move begins and leaves the gliding to the
    // animation, so the time at the front of the line is the departure, not the arrival. `stod`
    // reads that number and stops at the space behind it.
    for (const auto& line : recorder.of("tip")) {
      if (line.find("tip=" + centre + " ") != std::string::npos) return std::stod(line);
    }
    // No such move gives -1, which the tests' lower bounds reject; an upper bound alone would let
    // it pass.
    return -1;
  }
};

TEST_F(OnboardingAppCursorImportWalk, EachMoveWaitsForItsNarrationMarkPolledEveryFiftyMilliseconds) {
  // With an offset of 0 the narration's position equals the test's clock, so the marks can be
  // compared with the recorded times directly.
  narration.clip = "voice-import-2a";
  run();
  // The sweep ends at 1.37 s (its hold is 0 on a narrated walk); polls from there find 10.6 s at 10.62 s.
  EXPECT_NEAR(departureTo("(50, 90)"), 10.62, 1e-6);
  const double second = departureTo("(130, 90)");
  EXPECT_GE(second, 12.9);
  // A poll can find the mark up to one interval late, hence the 0.05 s window. The exact time
  // depends on when the first click ended and the polling began again.
  EXPECT_LT(second, 12.9 + 0.05 + 1e-6);
  const auto tips = recorder.of("tip");
  ASSERT_FALSE(tips.empty());
  EXPECT_THAT(tips.back(), testing::HasSubstr("(easeInOut 0.450)"));
  EXPECT_GE(std::stod(tips.back()), 25.7) << "the rest move waits for the last mark";
  EXPECT_LT(std::stod(tips.back()), 25.75 + 1e-6);
  EXPECT_EQ(demo.state().activeZoneID, "track-volume");
  EXPECT_FALSE(demo.running());
}

// The headers' controls are measured after the step began (the headers lay out and fade in a
// moment later): the walk that started over the bare spotlight still clicks them at their marks.
TEST_F(OnboardingAppCursorImportWalk, ZonesMeasuredAfterTheStepBeganAreClickedAtTheirMarks) {
  narration.clip = "voice-import-2a";
  OnboardingAppCursorInputs bare = trackControls();
  // Keeps the full geometry before its zones are cleared, to hand it over later as the measurement
  // that arrives late.
  const OnboardingHighlightGeometry measured = bare.highlight;
  bare.highlight.zones.clear();
  demo.start(bare);
  timers.runFor(0.5);
  // Comes at 0.5 s, while the pointer is still on its way to the sweep's start. The demo must take
  // up the new zones without starting over: the first departure stays at 10.62 s, the same as when
  // the zones were known from the beginning.
  demo.followHighlight(measured);
  timers.runFor(40);
  EXPECT_NEAR(departureTo("(50, 90)"), 10.62, 1e-6) << "the mute-and-solo cells at the first mark";
  EXPECT_GE(departureTo("(130, 90)"), 12.9) << "the fader at the second";
  EXPECT_EQ(demo.state().activeZoneID, "track-volume");
  EXPECT_FALSE(demo.running());
}

// Without a usable position each wait for a mark becomes a fixed pause of 0.72 s, so the first
// zone's move leaves at 1.37 + 0.72 = 2.09 s. With an offset of 30 the narration is beyond the
// last mark at 25.7 s, so the pointer leaves as soon as the sweep ends.
TEST_F(OnboardingAppCursorImportWalk, ANarrationNotPlayingTheClipGivesOnePauseAMarkAndAPassedMarkNone) {
  const struct {
    const char* what;
    std::optional<std::string> clip;
    double offset;
    bool rendered;
    double firstZone;  // when the pointer leaves for the first zone
  } rows[] = {
      {"another clip speaks", "voice-import-1", 0, true, 1.37 + 0.72},
      {"nothing speaks", std::nullopt, 0, true, 1.37 + 0.72},
      {"the clip has rendered nothing yet", "voice-import-2a", 0, false, 1.37 + 0.72},
      {"every mark already passed", "voice-import-2a", 30, true, 1.37},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Winding the clock back makes the recorded times count from this row's start. Pending timers
    // hold absolute due times, so this relies on the previous row's walk having ended, which its
    // last check expects.
    timers.now = 0;
    narration.clip = row.clip;
    narration.offset = row.offset;
    narration.rendered = row.rendered;
    Recorder seen{timers};
    Demo walk{timers.timer(), &narration, [&] { seen.take(walk.state(), walk.animations()); }};
    walk.start(trackControls());
    timers.runFor(40);
    const auto tips = seen.of("tip");
    const auto first = std::find_if(tips.begin(), tips.end(), [](const std::string& line) {
      return line.find("tip=(50, 90) ") != std::string::npos;
    });
    // Stops the test before the iterator is read if the pointer never left for the first zone.
    ASSERT_NE(first, tips.end());
    EXPECT_NEAR(std::stod(*first), row.firstZone, 1e-6);
    EXPECT_EQ(walk.state().activeZoneID, "track-volume");
    EXPECT_FALSE(walk.running());
  }
}

}  // namespace
}  // namespace orvin2
