// PanelOnboarding: the walkthrough of one process: the one onboarding state over the product's
// defaults suite, the lifetime of its claim by the panels, and the presenter and narration it
// drives. Every panel graph of the process shares it (PanelWorkers::onboarding); each graph's
// onboarding root joins it to its panel.
//
// The presenter window and the narration voice are seams not built yet: until they are, the state
// shows no presenter and speaks no narration, and every step still walks and gates as it should.
// GUI thread: made, used and destroyed there.
#pragma once

#include <memory>

#include "Orvin2PanelUI/Onboarding/OnboardingState.h"
#include "Orvin2PanelUI/Onboarding/PanelOnboardingLifetime.h"

namespace platform {
class Defaults;
}

namespace orvin2 {

class PanelOnboarding {
 public:
  // `suite` is the product's defaults suite, kept for the onboarding's life.
  explicit PanelOnboarding(std::shared_ptr<platform::Defaults> suite, OnboardingPresenting* presenter = nullptr,
                           OnboardingNarrating* narration = nullptr)
      : suite_(std::move(suite)), state_(*suite_, presenter, narration), lifetime_(state_, presenter, narration) {}
  PanelOnboarding(const PanelOnboarding&) = delete;
  PanelOnboarding& operator=(const PanelOnboarding&) = delete;

  OnboardingState& state() { return state_; }
  PanelOnboardingLifetime& lifetime() { return lifetime_; }

 private:
  std::shared_ptr<platform::Defaults> suite_;
  OnboardingState state_;
  PanelOnboardingLifetime lifetime_;
};

}  // namespace orvin2
