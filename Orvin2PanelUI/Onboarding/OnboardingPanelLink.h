// OnboardingPanelLink: what the walkthrough's views and their models ask of the panel they show
// in: the process's walkthrough and its demo material, whether this panel owns it and shows it, the
// two things the user's input does to it there (a click counted for the step, Escape ending it),
// showing the demo audio to the user, and the panel's Pro Tools for the tour's readiness row.
//
// The shell's onboarding root of each panel implements it; the views are handed that root as an
// object and find this interface on it. GUI thread.
#pragma once

#include <functional>
#include <memory>

#include "Orvin2PanelUI/Onboarding/OnboardingProTools.h"

namespace orvin2 {

class DemoMaterials;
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
  // The process's demo material; null: there is none.
  virtual std::shared_ptr<DemoMaterials> demoMaterials() const = 0;
  // Shows the demo audio in the desktop's file manager; `done` hears whether anything showed.
  virtual void useDemoAudio(std::function<void(bool shown)> done) = 0;
  // The panel's Pro Tools as the tour's readiness row asks it.
  virtual const OnboardingProTools& proTools() const = 0;
};

}  // namespace orvin2
