/*
 * Counts what the user has done in the current step by changing a copy of the snapshot and handing
 * it to publish(), which alone stores it and calls the change hook.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingStepProgress.h"

namespace orvin2 {

namespace {
constexpr int kMaximumCountedClicks = 2;
}

void OnboardingStepProgress::reset(int interactionLimit) {
  publish({false, 0, 0, interactionLimit >= 2 ? interactionLimit : 1});
}

void OnboardingStepProgress::registerInteraction() {
  if (snapshot_.interactions >= snapshot_.interactionLimit) return;
  Snapshot next = snapshot_;
  ++next.interactions;
  publish(next);
}

void OnboardingStepProgress::registerClick() {
  if (snapshot_.clicks >= kMaximumCountedClicks) return;
  Snapshot next = snapshot_;
  ++next.clicks;
  publish(next);
}

void OnboardingStepProgress::markVideoDone() {
  Snapshot next = snapshot_;
  next.videoDone = true;
  publish(next);
}

void OnboardingStepProgress::publish(const Snapshot& next) {
  // An equal snapshot is dropped, so a second markVideoDone() within one step notifies nobody.
  if (next == snapshot_) return;
  snapshot_ = next;
  if (onChange_) onChange_();
}

}  // namespace orvin2
