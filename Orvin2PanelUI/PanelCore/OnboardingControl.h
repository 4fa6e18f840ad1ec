// OnboardingControl: what the panel's navigation and toolbar ask of the onboarding walkthrough.
//
// The onboarding state implements it; the navigator calls it on the GUI thread.
#pragma once

namespace orvin2 {

class OnboardingControl {
 public:
  virtual ~OnboardingControl() = default;

  // A block runs, the hub or the finale shows, or a prompt or flow break waits.
  virtual bool isEngaged() const = 0;
  // The walkthrough moved back a step (gated steps then show their pages too).
  virtual bool movesBackward() const = 0;
  // The current step is complete once the settings open.
  virtual bool currentStepWaitsForSettings() const = 0;
  // No block runs and the walkthrough offers one that the settings window's card starts.
  virtual bool offersSettingsBlock() const { return false; }
  // Advances to the next step, navigating the panel to what it shows.
  virtual void next() = 0;
  // Closes the walkthrough without marking anything completed.
  virtual void dismiss() = 0;
  // Ends the block that runs and shows the flow picker, the walkthrough staying engaged.
  virtual void backToFlowPicker() {}
};

}  // namespace orvin2
