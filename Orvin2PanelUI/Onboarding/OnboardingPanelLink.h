// OnboardingPanelLink: what the walkthrough's views and their models ask of the panel they show
// in: the process's walkthrough, whether this panel owns it and shows it, and the two things the
// user's input does to it there (a click counted for the step, Escape ending it).
//
// The shell's onboarding root of each panel implements it; the views are handed that root as an
// object and find this interface on it. GUI thread.
#pragma once

namespace orvin2 {

class PanelOnboarding;

class OnboardingPanelLink {
 public:
  virtual ~OnboardingPanelLink() = default;

  virtual PanelOnboarding& onboarding() = 0;
  // This panel owns the walkthrough (the panel shown last).
  virtual bool owned() const = 0;
  // It owns it and the walkthrough is engaged.
  virtual bool engaged() const = 0;
  // A click on this panel counts for the current step while it shows the walkthrough.
  virtual void registerClick() = 0;
  // The walkthrough ends (nothing is marked completed).
  virtual void skip() = 0;
};

}  // namespace orvin2
