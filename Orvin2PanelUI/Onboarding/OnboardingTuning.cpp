/*
 * Answers the tour's timing questions from constant tables and plain arithmetic. Step ids are the
 * keys of the per-step tables, and demoGesture() falls back on the step's gate when the id has no
 * entry. The hub functions build on one another: shouldPublishHubTime() compares two results of
 * hubCue(), which scans hubTimeline(), and needs hubTimelineEnd() for times past the last cue.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingTuning.h"

#include <algorithm>

namespace orvin2 {

namespace {

// A demo always keeps this much of its budget free, and allows this much travel per gesture.
constexpr double kFitLead = 0.65;
constexpr double kTravelPerGesture = 0.3;
// The length of one click press.
constexpr double kPressLength = 0.14;
// A demo is never compressed below this share of its natural timing.
constexpr double kFitFloor = 0.4;

}  // namespace

// Travel is taken off the budget first and only the natural timing is compressed. Two clicks with
// the default cue need 2 * 0.3 = 0.6 s of travel and 2 * 1.08 + 0.35 = 2.51 s of timing. Within 3
// s the budget is 2.35 s, so the factor is 1.75 / 2.51, about 0.7; within 2 s it would be about
// 0.3, and the floor of 0.4 applies.
OnboardingTuning::Cue OnboardingTuning::Cue::fitted(int selections, int clicks, double within) const {
  const int gestures = selections + clicks;
  // The negated comparison also leaves the cue unchanged for a NaN time.
  if (gestures <= 0 || !(within > 0)) return *this;
  const double budget = within - kFitLead;
  if (!(budget > 0)) return *this;
  const double travel = gestures * kTravelPerGesture;
  const double natural = (rest + kPressLength + hold) * clicks + (rest + sweep + hold) * selections + settle;
  if (budget >= travel + natural) return *this;
  const double factor = std::max((budget - travel) / std::max(natural, 0.01), kFitFloor);
  Cue scaled = *this;
  scaled.settle *= factor;
  scaled.rest *= factor;
  scaled.sweep *= factor;
  scaled.hold *= factor;
  return scaled;
}

const std::map<std::string, OnboardingDemoGesture, std::less<>>& OnboardingTuning::gestures() {
  static const std::map<std::string, OnboardingDemoGesture, std::less<>> kGestures;
  return kGestures;
}

const std::map<std::string, OnboardingTuning::Cue, std::less<>>& OnboardingTuning::cues() {
  static const std::map<std::string, Cue, std::less<>> kCues;
  return kCues;
}

const std::map<std::string, std::vector<double>, std::less<>>& OnboardingTuning::narrationWalk() {
  static const std::map<std::string, std::vector<double>, std::less<>> kWalk{
      {"import-2a", {10.6, 12.9, 25.7}},  {"import-2b", {8.4}},           {"import-2c", {1.9, 4.6, 9.3}},
      {"import-2d", {0.3, 4.1, 7.4, 8.1}}, {"import-4a", {1.3, 7.9, 13.4}}, {"organize-4a", {1.3, 7.9, 13.4}},
      {"import-4b", {1.5, 16.1}},          {"import-4c", {1.5, 16.1}},      {"organize-4", {1.5, 16.1}},
  };
  return kWalk;
}

const std::map<std::string, double, std::less<>>& OnboardingTuning::selfAdvancing() {
  static const std::map<std::string, double, std::less<>> kSelfAdvancing{
      {"export-2c", 7.9}, {"export-2d", 3.6}, {"export-2e", 4.4}, {"export-2f", 2.7},  {"export-2h", 1.4},
      {"export-2i", 4.2}, {"export-4a", 6.0}, {"export-4b", 13.0}, {"export-4c", 5.2}, {"export-4d", 3.4},
  };
  return kSelfAdvancing;
}

const std::vector<OnboardingTuning::HubCue>& OnboardingTuning::hubTimeline() {
  static const std::vector<HubCue> kTimeline{
      {"import", std::nullopt, false, 13.0, 16.0},
      {"import", OnboardingAnchorID::workflowDropZone, false, 16.0, 18.4},
      {"organize", std::nullopt, false, 18.4, 22.1},
      {"organize", OnboardingAnchorID::organizePTStatus, false, 22.1, 25.0},
      {"organize", OnboardingAnchorID::organizeOpenSession, false, 25.0, 28.5},
      {"export", std::nullopt, true, 28.5, 39.0},
  };
  return kTimeline;
}

double OnboardingTuning::hubTimelineEnd() {
  // Dereferencing the maximum requires at least one row in hubTimeline().
  static const double kEnd = std::max_element(hubTimeline().begin(), hubTimeline().end(), [](const HubCue& a, const HubCue& b) {
                               return a.to < b.to;
                             })->to;
  return kEnd;
}

OnboardingDemoGesture OnboardingTuning::demoGesture(const OnboardingStep& step) {
  if (const auto found = gestures().find(step.id); found != gestures().end()) return found->second;
  return step.gate.is(OnboardingGate::Kind::none) ? OnboardingDemoGesture::select : OnboardingDemoGesture::click;
}

std::optional<OnboardingTuning::HubCue> OnboardingTuning::hubCue(double seconds) {
  for (const auto& cue : hubTimeline()) {
    // At 16.0 s the first row has ended and the second applies; before 13 s and from 39 s on no
    // row matches.
    if (cue.from <= seconds && seconds < cue.to) return cue;
  }
  return std::nullopt;
}

bool OnboardingTuning::shouldPublishHubTime(double from, double to) {
  if (from == to) return false;
  if (hubCue(from) != hubCue(to)) return true;
  const double end = hubTimelineEnd();
  // A jump from 12 s to 40 s finds no cue at either end, so only this test notices that the intro
  // is over.
  return (from >= end) != (to >= end);
}

}  // namespace orvin2
