// OnboardingAppCursorDemo: the tour cursor's demonstration over a step's spotlight, without Qt.
// The pointer glides to the spotlight, drags a selection marquee across it or clicks it, then
// clicks each highlight zone in turn, lighting the frame and the zones as it goes; on a narrated
// step it holds each move back until the narration reaches the step's marks.
//
// The demonstration produces the cursor view's state (where the pointer's tip is, whether it is
// pressed, what is lit, the marquee and the click ripple) and, for every field, the animation its
// last change asks for; the view draws the state and animates each change as told. Its pauses run
// on the timer it is given (the panel's clock), so tests walk it on virtual time.
//
// A run works on the inputs as they were when it started. Starting again cancels the running
// demonstration first; a cancelled run never touches the state again. The state outlives runs: a
// new run glides from wherever the pointer is. GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/OnboardingRect.h"
#include "Orvin2PanelUI/Onboarding/OnboardingHighlightGeometry.h"
#include "Orvin2PanelUI/Onboarding/OnboardingTuning.h"

namespace orvin2 {

class OnboardingNarrating;

// How one change of the cursor's state is animated.
struct OnboardingCursorAnimation {
  enum class Curve { none, easeInOut, easeOut, spring };
  Curve curve = Curve::none;
  // Seconds; a spring's response.
  double duration = 0;
  // A spring's damping fraction.
  double damping = 1;

  static OnboardingCursorAnimation none() { return {}; }
  static OnboardingCursorAnimation easeInOut(double seconds) { return {Curve::easeInOut, seconds, 1}; }
  static OnboardingCursorAnimation easeOut(double seconds) { return {Curve::easeOut, seconds, 1}; }
  static OnboardingCursorAnimation spring(double response, double damping) { return {Curve::spring, response, damping}; }
  friend bool operator==(const OnboardingCursorAnimation&, const OnboardingCursorAnimation&) = default;
};

// What the cursor view draws.
struct OnboardingAppCursorState {
  // None: the pointer sits on the spotlight's top-left corner.
  std::optional<OnboardingPoint> pointerTip;
  bool isPressing = false;
  // The spotlight frame is lit.
  bool isIlluminated = false;
  // The zone clicked last.
  std::optional<std::string> activeZoneID;
  // The stop the marquee is drawn on, and how far it has grown (0…1).
  std::optional<int> sweepIndex;
  double sweepFraction = 0;
  bool marqueeVisible = false;
  // The click ripple's centre, and whether it has grown and faded out.
  std::optional<OnboardingPoint> clickPoint;
  bool clickRippleExpanded = false;
  friend bool operator==(const OnboardingAppCursorState&, const OnboardingAppCursorState&) = default;
};

// The animation of each field's last change; fields set without animation carry `none`.
struct OnboardingAppCursorAnimations {
  OnboardingCursorAnimation pointerTip;
  OnboardingCursorAnimation pressing;
  OnboardingCursorAnimation illuminated;
  OnboardingCursorAnimation activeZone;
  OnboardingCursorAnimation sweepFraction;
  OnboardingCursorAnimation marquee;
  OnboardingCursorAnimation ripple;
  friend bool operator==(const OnboardingAppCursorAnimations&, const OnboardingAppCursorAnimations&) = default;
};

// One place the demonstration visits: the spotlight itself (no id) or one of its zones.
struct OnboardingCursorStop {
  std::optional<std::string> id;
  OnboardingRect rect;
  double radius = 0;
  bool isOuter() const { return !id; }
  friend bool operator==(const OnboardingCursorStop&, const OnboardingCursorStop&) = default;
};

struct OnboardingAppCursorInputs {
  OnboardingHighlightGeometry highlight;
  std::string stepID;
  OnboardingDemoGesture gesture = OnboardingDemoGesture::click;
  // Seconds the demonstration should fit in; none: no fitting.
  std::optional<double> budget;
  std::optional<std::string> narrationClip;
  bool reduceMotion = false;
  OnboardingSize pointerSize{19, 22};
};

class OnboardingAppCursorDemo {
 public:
  // Runs `then` once `seconds` have passed and answers what cancels it.
  using Timer = std::function<std::function<void()>(double seconds, std::function<void()> then)>;

  static constexpr double kApproachOffset = 7;
  static constexpr double kMoveSpeed = 900;
  static constexpr double kNarrationPoll = 0.05;
  static constexpr double kNarrationFallback = 0.72;

  // `narration` (null: none is ever playing) outlives the demonstration; `changed` is called after
  // every change of the state, and when a run ends.
  OnboardingAppCursorDemo(Timer timer, const OnboardingNarrating* narration, std::function<void()> changed);
  ~OnboardingAppCursorDemo();
  OnboardingAppCursorDemo(const OnboardingAppCursorDemo&) = delete;
  OnboardingAppCursorDemo& operator=(const OnboardingAppCursorDemo&) = delete;

  // Cancels the running demonstration and runs one over `inputs`.
  void start(OnboardingAppCursorInputs inputs);
  // The running demonstration stops where it is; the state stays as it was.
  void cancel();
  // A run works on the inputs it started with, a moved spotlight included, except for zones that
  // were not measured yet: a step's zones may come a moment after its spotlight (a track header
  // lays out after the step began), and a run that began without any takes them in at its next
  // stop, so they are still visited in their turn. Nothing when no run is under way.
  void followHighlight(const OnboardingHighlightGeometry& highlight);
  // The narration the marks are read from from now on (null: none); it outlives the demonstration.
  void setNarration(const OnboardingNarrating* narration) { narration_ = narration; }
  bool running() const { return running_; }

  const OnboardingAppCursorState& state() const { return state_; }
  const OnboardingAppCursorAnimations& animations() const { return animations_; }

  // The spotlight, then its zones in their order; never empty.
  static std::vector<OnboardingCursorStop> stops(const OnboardingHighlightGeometry& highlight);
  // Zones are clicked; the spotlight is clicked only when it has no zones and the gesture clicks.
  static bool isClickStop(const OnboardingCursorStop& stop, bool hasZones, OnboardingDemoGesture gesture);
  // The step's cue, its hold dropped on a narrated walk and fitted to the budget.
  static OnboardingTuning::Cue cue(const OnboardingAppCursorInputs& inputs);
  // What identifies a demonstration: a new key restarts it ("import-2a#click#-1.0").
  static std::string taskKey(const std::string& stepID, OnboardingDemoGesture gesture, std::optional<double> budget);
  // Seconds a move to `to` takes: 0.32 without a tip, else the distance at 900 points a second
  // within 0.18–0.62.
  static double moveTime(const std::optional<OnboardingPoint>& from, const OnboardingPoint& to);
  // Where the pointer's tip rests after a last click: right-aligned with the stop, just below it.
  static OnboardingPoint restPoint(const OnboardingRect& lastStop, OnboardingSize pointerSize);

 private:
  using Step = std::function<void()>;

  // Waits `seconds` (none when 0 or less), then runs `then` unless the run was cancelled meanwhile.
  void wait(double seconds, Step then);
  // Changes the state with `animation` for the fields `change` touches and tells the view.
  void change(OnboardingCursorAnimation animation,
              const std::function<void(OnboardingAppCursorState&, OnboardingAppCursorAnimations&,
                                       const OnboardingCursorAnimation&)>& change);
  void visit(std::size_t index);
  void select(std::size_t index, Step then);
  void click(std::size_t index, Step then);
  void waitForMark(double mark, Step then);
  void endPass();
  void finish();
  // Lights the frame for the outer stop, else makes the stop's zone the active one.
  static void light(const OnboardingCursorStop& stop, OnboardingAppCursorState& state,
                    OnboardingAppCursorAnimations& animations, const OnboardingCursorAnimation& animation);
  std::optional<double> narrationPosition(const std::string& clip) const;

  Timer timer_;
  const OnboardingNarrating* narration_;
  std::function<void()> changed_;
  OnboardingAppCursorState state_;
  OnboardingAppCursorAnimations animations_;
  // Bumped by every start and cancel: a wait of an older run finds it changed and does nothing.
  std::uint64_t generation_ = 0;
  std::function<void()> cancelWait_;
  bool running_ = false;

  struct Run {
    OnboardingAppCursorInputs inputs;
    std::vector<OnboardingCursorStop> stops;
    OnboardingTuning::Cue cue;
    // The narration marks, one per stop from the first; none on a silent walk.
    std::optional<std::vector<double>> walk;
    OnboardingPoint start;
    int passesDone = 0;
    // Zones measured since a run that started without any, taken at its next stop.
    std::optional<OnboardingHighlightGeometry> followed;
  };
  Run run_;
};

}  // namespace orvin2
