// OnboardingTuning: the walkthrough's timing, in fixed tables and small pure functions kept apart
// from the state so they can be tuned against the recorded narration: the demo gesture the tour
// cursor plays for a step, how a cursor demo is squeezed into the time it has, the narration marks
// at which the cursor walks a step's zones, the steps that advance by themselves, and the hub
// intro's timeline.
//
// The tables are built once, on first use (thread-safe), and never change.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/OnboardingAnchorID.h"
#include "Orvin2PanelUI/Onboarding/OnboardingStep.h"

namespace orvin2 {

// What the tour cursor demonstrates on a step's target.
enum class OnboardingDemoGesture {
  // It sweeps a selection over the target.
  select,
  // It clicks the target.
  click,
};

class OnboardingTuning final {
 public:
  OnboardingTuning() = delete;

  // The timing of one demo of the tour cursor, in seconds.
  struct Cue {
    // The pause after the pointer first arrives, before the first pass.
    double settle = 0.35;
    // The pause added after each move to a target.
    double rest = 0.22;
    // One selection sweep.
    double sweep = 0.62;
    // The pause after each selection or click.
    double hold = 0.72;
    // How many times the demo runs; below 1 it repeats until stopped.
    int passes = 1;

    // The cue scaled to fit `within` seconds for that many gestures: unchanged when it fits (or
    // there is nothing to fit), never below 40 % of its natural timing even when that overruns.
    Cue fitted(int selections, int clicks, double within) const;

    friend bool operator==(const Cue&, const Cue&) = default;
  };

  // One stretch of the hub intro: which flow's column shows, and where in it the cursor works.
  struct HubCue {
    std::string blockID;
    // The zone of the column the cursor works on; none for the whole column.
    std::optional<OnboardingAnchorID> zone;
    // The cursor walks the column's child zones.
    bool walksChildren = false;
    // Seconds into the intro, `from` inclusive, `to` exclusive.
    double from = 0;
    double to = 0;

    friend bool operator==(const HubCue&, const HubCue&) = default;
  };

  // Step id to gesture; empty today (every step takes the gesture its gate implies).
  static const std::map<std::string, OnboardingDemoGesture, std::less<>>& gestures();
  // Step id to cue; empty today (the cursor takes a default cue).
  static const std::map<std::string, Cue, std::less<>>& cues();
  // Step id to the narration times (seconds into the step's clip) at which the cursor moves on to
  // its next stop; such steps hold for 0 s after each gesture.
  static const std::map<std::string, std::vector<double>, std::less<>>& narrationWalk();
  // Step id to the seconds the step stays before it advances by itself. Within a run of steps
  // sharing one narration clip the values add up to each step's position in that clip.
  static const std::map<std::string, double, std::less<>>& selfAdvancing();
  // The hub intro's six cues in order; their intervals touch but do not overlap.
  static const std::vector<HubCue>& hubTimeline();
  // The end of the hub intro's timeline: 39 s.
  static double hubTimelineEnd();

  // The gesture for `step`: its `gestures` entry, else `select` for a step that ends on Next and
  // `click` for every other gate.
  static OnboardingDemoGesture demoGesture(const OnboardingStep& step);
  // The first hub cue with from <= seconds < to, or none.
  static std::optional<HubCue> hubCue(double seconds);
  // Whether moving the intro's time from `from` to `to` changes what the hub shows: another cue,
  // or crossing the timeline's end.
  static bool shouldPublishHubTime(double from, double to);
};

}  // namespace orvin2
