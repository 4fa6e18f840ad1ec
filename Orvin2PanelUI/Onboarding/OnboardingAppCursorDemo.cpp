/*
 * Moves the pointer through timed steps linked by callbacks: a run places it beside the spotlight,
 * visits the stops in order with a drag or a click, and after the last stop either repeats the
 * pass or finishes. Steps write the shared state and animations and notify the view synchronously,
 * and that listener may itself start or cancel a run. A step that goes on after notifying
 * therefore compares the generation it began under with the current one, and returns before
 * reading run data that may have been replaced. Waits make the same comparison when their timer
 * fires.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingAppCursorDemo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "Orvin2PanelUI/Onboarding/OnboardingPresenting.h"

namespace orvin2 {

namespace {

using Animation = OnboardingCursorAnimation;
using State = OnboardingAppCursorState;
using Animations = OnboardingAppCursorAnimations;

// A move with no tip to start from, and the range of every other move.
constexpr double kFirstMove = 0.32;
constexpr double kShortestMove = 0.18;
constexpr double kLongestMove = 0.62;
// A selection: the press, its release spring, the marquee's fade.
constexpr double kSelectPress = 0.12;
constexpr double kSelectReleaseResponse = 0.22;
constexpr double kSelectReleaseDamping = 0.74;
constexpr double kMarqueeFade = 0.28;
// A click: the press and how long it is held, its release spring, the ripple, the lighting and
// the pause after it (the last stop's, and the least of any other).
constexpr double kClickPress = 0.11;
constexpr double kClickHold = 0.14;
constexpr double kClickReleaseResponse = 0.24;
constexpr double kClickReleaseDamping = 0.7;
constexpr double kRipple = 0.5;
constexpr double kClickLighting = 0.26;
constexpr double kAfterLastClick = 0.3;
constexpr double kAfterClick = 0.4;
// Between passes: the return to the start and the pause there.
constexpr double kReturn = 0.5;
constexpr double kBetweenPasses = 1.6;
// The rest after a last click: its move, and the gap below the stop.
constexpr double kRestMove = 0.45;
constexpr double kRestGap = 3;

OnboardingPoint topLeft(const OnboardingRect& rect) { return {rect.minX(), rect.minY()}; }
OnboardingPoint bottomRight(const OnboardingRect& rect) { return {rect.maxX(), rect.maxY()}; }
OnboardingPoint centre(const OnboardingRect& rect) { return {rect.midX(), rect.midY()}; }

// A number as the platform writes a double: the shortest form that reads back, with ".0" when it
// is whole.
std::string decimal(double value) {
  // The buffer holds the shortest form of every double, so the error branch, which yields empty
  // text, is only a guard. -1 is written "-1" and gains ".0", 12.5 stays as it is, and 1e+30 is
  // left alone because it already has an exponent. Infinity and NaN get no suffix.
  std::array<char, 64> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string text(buffer.data(), error == std::errc() ? end : buffer.data());
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

OnboardingAppCursorDemo::OnboardingAppCursorDemo(Timer timer, const OnboardingNarrating* narration,
                                                 std::function<void()> changed)
    : timer_(std::move(timer)), narration_(narration), changed_(std::move(changed)) {}

// A pending wait's callback holds `this`, so it has to be cancelled before the object goes.
OnboardingAppCursorDemo::~OnboardingAppCursorDemo() { cancel(); }

// The spotlight must stay at index 0 with the zones after it: a run's position and the state's
// sweepIndex are indexes into this order, and zones that arrive late only extend the list behind
// the spotlight.
std::vector<OnboardingCursorStop> OnboardingAppCursorDemo::stops(const OnboardingHighlightGeometry& highlight) {
  std::vector<OnboardingCursorStop> result{{std::nullopt, highlight.cutout.rect, highlight.cutout.cornerRadius}};
  for (const auto& zone : highlight.zones) result.push_back({zone.id, zone.rect, zone.cornerRadius});
  return result;
}

// With two zones the spotlight is dragged over and both zones are clicked, whatever the gesture.
// Without zones the gesture alone decides what happens to the spotlight.
bool OnboardingAppCursorDemo::isClickStop(const OnboardingCursorStop& stop, bool hasZones,
                                          OnboardingDemoGesture gesture) {
  return !stop.isOuter() || (!hasZones && gesture == OnboardingDemoGesture::click);
}

OnboardingTuning::Cue OnboardingAppCursorDemo::cue(const OnboardingAppCursorInputs& inputs) {
  const auto& cues = OnboardingTuning::cues();
  const auto found = cues.find(inputs.stepID);
  OnboardingTuning::Cue result = found != cues.end() ? found->second : OnboardingTuning::Cue{};
  // The hold goes to 0 before the budget is fitted, because on such a walk the marks, not the
  // hold, pace the stops. A step without an entry in the table starts from a default cue.
  if (inputs.narrationClip && OnboardingTuning::narrationWalk().contains(inputs.stepID)) result.hold = 0;
  if (inputs.budget) {
    const bool hasZones = !inputs.highlight.zones.empty();
    int selections = 0;
    int clicks = 0;
    for (const auto& stop : stops(inputs.highlight)) {
      ++(isClickStop(stop, hasZones, inputs.gesture) ? clicks : selections);
    }
    // The counts come from the same rule that visit uses, so the fitting matches what will run. A
    // spotlight with two zones gives 1 selection and 2 clicks; a clicked spotlight without zones
    // gives 0 selections, raised to 1, and 1 click.
    result = result.fitted(std::max(selections, 1), clicks, *inputs.budget);
  }
  return result;
}

// The highlight, the clip and the pointer size are not part of the key, so a change of those alone
// does not count as a new demonstration. A missing budget is written as -1.0.
std::string OnboardingAppCursorDemo::taskKey(const std::string& stepID, OnboardingDemoGesture gesture,
                                             std::optional<double> budget) {
  const char* name = gesture == OnboardingDemoGesture::select ? "select" : "click";
  return stepID + "#" + name + "#" + decimal(budget.value_or(-1.0));
}

double OnboardingAppCursorDemo::moveTime(const std::optional<OnboardingPoint>& from, const OnboardingPoint& to) {
  if (!from) return kFirstMove;
  // Distances between 162 and 558 points move at the plain speed: 450 points take 0.5 s. A 90
  // point hop would take 0.1 s and is raised to 0.18, and 900 points would take 1 s and are cut to
  // 0.62.
  return std::clamp(std::hypot(to.x - from->x, to.y - from->y) / kMoveSpeed, kShortestMove, kLongestMove);
}

// The tip is the pointer's left edge here, so subtracting the width lines up the right edges. A
// stop ending at (200, 80) with a pointer 19 wide gives (181, 83).
OnboardingPoint OnboardingAppCursorDemo::restPoint(const OnboardingRect& lastStop, OnboardingSize pointerSize) {
  return {lastStop.maxX() - pointerSize.width, lastStop.maxY() + kRestGap};
}

// Raising the generation makes a callback that still arrives do nothing, even if the timer could
// not be stopped. The canceller is taken out of its field before it is called, so it runs at most
// once. The view is not notified; a caller that needs a redraw announces it itself.
void OnboardingAppCursorDemo::cancel() {
  ++generation_;
  running_ = false;
  if (auto cancelWait = std::exchange(cancelWait_, nullptr)) cancelWait();
}

void OnboardingAppCursorDemo::wait(double seconds, Step then) {
  // Zero, negative and NaN all run `then` at once, inside the caller's own call, so callers do
  // nothing after wait that relies on the step still being ahead.
  if (!(seconds > 0)) {
    then();
    return;
  }
  const std::uint64_t generation = generation_;
  cancelWait_ = timer_(seconds, [this, generation, then = std::move(then)] {
    if (generation != generation_) return;
    // Cleared before `then` runs, because `then` usually starts the next wait and stores its
    // canceller here; clearing afterwards would lose that one.
    cancelWait_ = nullptr;
    then();
  });
}

// State and animations are both written before the notification, so the view never sees a new
// value with an old animation. The notification is synchronous and can replace the run, which is
// why callers compare generations right after this returns.
void OnboardingAppCursorDemo::change(
    Animation animation, const std::function<void(State&, Animations&, const Animation&)>& apply) {
  apply(state_, animations_, animation);
  if (changed_) changed_();
}

// Lighting a zone leaves isIlluminated untouched, so a lit frame stays lit while the zones take
// turns. There is a single active id, so a new zone replaces the one before.
void OnboardingAppCursorDemo::light(const OnboardingCursorStop& stop, State& state, Animations& animations,
                                    const Animation& animation) {
  if (stop.isOuter()) {
    state.isIlluminated = true;
    animations.illuminated = animation;
  } else {
    state.activeZoneID = stop.id;
    animations.activeZone = animation;
  }
}

void OnboardingAppCursorDemo::start(OnboardingAppCursorInputs inputs) {
  cancel();
  running_ = true;
  run_ = Run{};
  // The stops, the cue and the walk are all read from `inputs` before it is moved into the run
  // below.
  run_.stops = stops(inputs.highlight);
  run_.cue = cue(inputs);
  if (inputs.narrationClip) {
    const auto& walks = OnboardingTuning::narrationWalk();
    if (const auto found = walks.find(inputs.stepID); found != walks.end()) run_.walk = found->second;
  }
  run_.inputs = std::move(inputs);
  const std::uint64_t generation = generation_;

  // Clears what a cancelled run may have left half drawn: marquee, ripple and press. The pointer's
  // tip and the lighting are left alone here, so the approach below can still glide from the old
  // position and fade the lights with it.
  change(Animation::none(), [](State& state, Animations& animations, const Animation& animation) {
    state.sweepIndex.reset();
    state.sweepFraction = 0;
    state.marqueeVisible = false;
    state.clickPoint.reset();
    state.clickRippleExpanded = false;
    state.isPressing = false;
    animations.sweepFraction = animations.marquee = animations.ripple = animations.pressing = animation;
  });
  if (generation != generation_) return;

  const OnboardingRect& cutout = run_.inputs.highlight.cutout.rect;
  // Reduced motion jumps to an end picture: frame lit, first zone active, pointer at the
  // bottom-right corner. running_ is already false when the view is told, and no wait is started.
  if (run_.inputs.reduceMotion) {
    running_ = false;
    const auto& zones = run_.inputs.highlight.zones;
    change(Animation::none(), [&](State& state, Animations& animations, const Animation& animation) {
      state.isIlluminated = true;
      state.activeZoneID = zones.empty() ? std::nullopt : std::optional<std::string>(zones.front().id);
      state.pointerTip = bottomRight(cutout);
      animations.illuminated = animations.activeZone = animations.pointerTip = animation;
    });
    return;
  }

  // A cutout whose corner is at (100, 50) gives a start of (93, 43). Later passes return to this
  // same point.
  run_.start = {cutout.minX() - kApproachOffset, cutout.minY() - kApproachOffset};
  // Without a tip there is nowhere to glide from, so the pointer appears at the start without
  // animation and only the settle time is waited.
  const double approach = state_.pointerTip ? moveTime(state_.pointerTip, run_.start) : 0;
  change(approach > 0 ? Animation::easeInOut(approach) : Animation::none(),
         [this](State& state, Animations& animations, const Animation& animation) {
           state.isIlluminated = false;
           state.activeZoneID.reset();
           state.pointerTip = run_.start;
           animations.illuminated = animations.activeZone = animations.pointerTip = animation;
         });
  if (generation != generation_) return;
  wait(approach + run_.cue.settle, [this] { visit(0); });
}

void OnboardingAppCursorDemo::followHighlight(const OnboardingHighlightGeometry& highlight) {
  // Only the zones are taken over; the run keeps the cutout it started with. They are parked in
  // `followed` instead of applied, since the stop under way still reads run_.stops by index.
  if (!running_ || !run_.inputs.highlight.zones.empty() || highlight.zones.empty()) return;
  OnboardingHighlightGeometry started = run_.inputs.highlight;
  started.zones = highlight.zones;
  run_.followed = std::move(started);
}

void OnboardingAppCursorDemo::visit(std::size_t index) {
  // Taken between two stops, never while one is being visited (its steps read it again).
  if (run_.followed) {
    // This has to come before the bounds check. A run that knew only the spotlight has 1 stop, so
    // visit(1) would end the pass; with two zones taken in there are 3 stops and index 1 is the
    // first zone.
    run_.inputs.highlight = std::move(*run_.followed);
    run_.followed.reset();
    run_.stops = stops(run_.inputs.highlight);
  }
  if (index >= run_.stops.size()) {
    endPass();
    return;
  }
  // No generation check is needed in here: select and click compare generations themselves before
  // they call it.
  Step next = [this, index] {
    // Mark n is awaited after stop n is done, so it holds back the move to stop n + 1, or the end
    // of the pass after the last stop. Stops beyond the end of the marks go on without waiting.
    if (run_.walk && index < run_.walk->size()) {
      waitForMark((*run_.walk)[index], [this, index] { visit(index + 1); });
    } else {
      visit(index + 1);
    }
  };
  const bool hasZones = !run_.inputs.highlight.zones.empty();
  if (isClickStop(run_.stops[index], hasZones, run_.inputs.gesture)) {
    click(index, std::move(next));
  } else {
    select(index, std::move(next));
  }
}

// The drag runs from the top-left to the bottom-right corner: glide, rest, press and sweep,
// release and light, hold. `then` is passed down the nested waits and runs only if the run is
// still the same at the end.
void OnboardingAppCursorDemo::select(std::size_t index, Step then) {
  const OnboardingCursorStop& stop = run_.stops[index];
  const OnboardingPoint from = topLeft(stop.rect);
  const double move = moveTime(state_.pointerTip, from);
  const std::uint64_t generation = generation_;
  change(Animation::easeInOut(move), [&](State& state, Animations& animations, const Animation& animation) {
    state.pointerTip = from;
    animations.pointerTip = animation;
  });
  if (generation != generation_) return;
  wait(move + run_.cue.rest, [this, index, generation, then = std::move(then)] {
    const OnboardingCursorStop& stop = run_.stops[index];
    // The marquee is first placed at zero size without animation. Setting the fraction straight to
    // 1 would leave the view no start value to grow from.
    change(Animation::none(), [index](State& state, Animations& animations, const Animation& animation) {
      state.sweepIndex = static_cast<int>(index);
      state.sweepFraction = 0;
      state.marqueeVisible = true;
      animations.sweepFraction = animations.marquee = animation;
    });
    if (generation != generation_) return;
    change(Animation::easeOut(kSelectPress), [](State& state, Animations& animations, const Animation& animation) {
      state.isPressing = true;
      animations.pressing = animation;
    });
    if (generation != generation_) return;
    // Tip and fraction share one curve and duration, so the marquee's corner keeps up with the
    // pointer.
    change(Animation::easeInOut(run_.cue.sweep), [&](State& state, Animations& animations, const Animation& animation) {
      state.sweepFraction = 1;
      state.pointerTip = bottomRight(stop.rect);
      animations.sweepFraction = animations.pointerTip = animation;
    });
    if (generation != generation_) return;
    wait(run_.cue.sweep, [this, index, generation, then] {
      const OnboardingCursorStop& stop = run_.stops[index];
      change(Animation::spring(kSelectReleaseResponse, kSelectReleaseDamping),
             [](State& state, Animations& animations, const Animation& animation) {
               state.isPressing = false;
               animations.pressing = animation;
             });
      if (generation != generation_) return;
      change(Animation::easeOut(kMarqueeFade), [&](State& state, Animations& animations, const Animation& animation) {
        state.marqueeVisible = false;
        state.pointerTip = bottomRight(stop.rect);
        animations.marquee = animations.pointerTip = animation;
        light(stop, state, animations, animation);
      });
      if (generation != generation_) return;
      wait(run_.cue.hold, [this, generation, then] {
        // The index is dropped only after the hold, so the marquee keeps its place while it fades.
        change(Animation::none(), [](State& state, Animations&, const Animation&) { state.sweepIndex.reset(); });
        if (generation == generation_) then();
      });
    });
  });
}

// The target is captured once, so the ripple is centred where the pointer went. The sequence is
// glide, rest, press, release with ripple and lighting, pause.
void OnboardingAppCursorDemo::click(std::size_t index, Step then) {
  const OnboardingPoint target = centre(run_.stops[index].rect);
  const double move = moveTime(state_.pointerTip, target);
  const std::uint64_t generation = generation_;
  change(Animation::easeInOut(move), [&](State& state, Animations& animations, const Animation& animation) {
    state.pointerTip = target;
    animations.pointerTip = animation;
  });
  if (generation != generation_) return;
  wait(move + run_.cue.rest, [this, index, target, generation, then = std::move(then)] {
    change(Animation::easeOut(kClickPress), [](State& state, Animations& animations, const Animation& animation) {
      state.isPressing = true;
      animations.pressing = animation;
    });
    if (generation != generation_) return;
    // The hold of 0.14 s outlasts the 0.11 s press animation, so the pointer is fully pressed
    // before it springs back.
    wait(kClickHold, [this, index, target, generation, then] {
      const OnboardingCursorStop& stop = run_.stops[index];
      // The ripple is reset to its small form at the new point before the later change expands it;
      // after an earlier click the flag is still true, and the expansion would then be no change
      // at all.
      change(Animation::none(), [&](State& state, Animations& animations, const Animation& animation) {
        state.clickPoint = target;
        state.clickRippleExpanded = false;
        animations.ripple = animation;
      });
      if (generation != generation_) return;
      change(Animation::spring(kClickReleaseResponse, kClickReleaseDamping),
             [](State& state, Animations& animations, const Animation& animation) {
               state.isPressing = false;
               animations.pressing = animation;
             });
      if (generation != generation_) return;
      change(Animation::easeOut(kRipple), [](State& state, Animations& animations, const Animation& animation) {
        state.clickRippleExpanded = true;
        animations.ripple = animation;
      });
      if (generation != generation_) return;
      change(Animation::easeOut(kClickLighting), [&](State& state, Animations& animations, const Animation& animation) {
        light(stop, state, animations, animation);
      });
      if (generation != generation_) return;
      const bool last = index + 1 == run_.stops.size();
      // The last stop ignores the cue's hold and pauses 0.3 s. Elsewhere the hold counts only
      // above 0.4: a hold of 0 waits 0.4 s, one of 0.9 waits 0.9 s.
      wait(last ? kAfterLastClick : std::max(kAfterClick, run_.cue.hold), [this, generation, then] {
        change(Animation::none(), [](State& state, Animations&, const Animation&) { state.clickPoint.reset(); });
        if (generation == generation_) then();
      });
    });
  });
}

std::optional<double> OnboardingAppCursorDemo::narrationPosition(const std::string& clip) const {
  // A different clip playing counts as no position, so its elapsed time is never compared with
  // this step's marks.
  if (narration_ == nullptr || narration_->speaking() != clip) return std::nullopt;
  return narration_->elapsed(clip);
}

void OnboardingAppCursorDemo::waitForMark(double mark, Step then) {
  // The clip can be dereferenced because this is reached only with a walk, which start sets only
  // when there is a clip. The position is read afresh on each poll, so if the narration stops
  // midway, the next poll takes the single fallback pause and moves on instead of waiting forever.
  const auto position = narrationPosition(*run_.inputs.narrationClip);
  if (!position) {
    wait(kNarrationFallback, std::move(then));
  } else if (*position >= mark) {
    then();
  } else {
    wait(kNarrationPoll, [this, mark, then = std::move(then)] { waitForMark(mark, then); });
  }
}

void OnboardingAppCursorDemo::endPass() {
  ++run_.passesDone;
  // With passes at 2, the first pass returns to the start and the second one finishes. A value of
  // 0 or less repeats until the run is cancelled.
  if (run_.cue.passes > 0 && run_.passesDone >= run_.cue.passes) {
    finish();
    return;
  }
  const std::uint64_t generation = generation_;
  change(Animation::easeInOut(kReturn), [this](State& state, Animations& animations, const Animation& animation) {
    state.isIlluminated = false;
    state.activeZoneID.reset();
    state.pointerTip = run_.start;
    animations.illuminated = animations.activeZone = animations.pointerTip = animation;
  });
  if (generation != generation_) return;
  // The wait starts together with the 0.5 s return, so the pointer rests for about 1.1 s of the
  // 1.6 before the next pass.
  wait(kBetweenPasses, [this] { visit(0); });
}

void OnboardingAppCursorDemo::finish() {
  // Set before the view is told, so a listener that asks during the notification already sees the
  // run as over.
  running_ = false;
  const OnboardingCursorStop& last = run_.stops.back();
  if (!isClickStop(last, !run_.inputs.highlight.zones.empty(), run_.inputs.gesture)) {
    // Nothing moves; the view still hears that the run ended.
    if (changed_) changed_();
    return;
  }
  // Moves the pointer off the stop it clicked last, so that it no longer covers it. After a drag
  // it stays at the marquee's corner instead.
  const OnboardingPoint rest = restPoint(last.rect, run_.inputs.pointerSize);
  change(Animation::easeInOut(kRestMove), [&](State& state, Animations& animations, const Animation& animation) {
    state.pointerTip = rest;
    animations.pointerTip = animation;
  });
}

}  // namespace orvin2
