// PanelOnboarding: the walkthrough of one process: the one onboarding state over the product's
// defaults suite, the lifetime of its claim by the panels, and the presenter and narration it
// drives. Every panel graph of the process shares it (PanelWorkers::onboarding); each graph's
// onboarding root joins it to its panel.
//
// The process's walkthrough shows its presenter in a window of its own that follows the pointer
// where the platform allows it (PresenterPanel, given by the composition root), else in the owning
// panel (OnboardingPresenterOverlay), and speaks through the process's one narration voice, which
// the composition root makes; without one the walkthrough speaks no narration, and every step
// still walks and gates as it should.
// GUI thread: made, used and destroyed there.
#pragma once

#include <memory>

#include "Orvin2PanelUI/Onboarding/OnboardingPresenterOverlay.h"
#include "Orvin2PanelUI/Onboarding/OnboardingState.h"
#include "Orvin2PanelUI/Onboarding/PanelOnboardingLifetime.h"

namespace platform {
class Defaults;
}

namespace orvin2 {

class PanelOnboarding {
 public:
  // `suite` is the product's defaults suite, kept for the onboarding's life. The panels draw the
  // presenter, with the clips `clips` finds (null: none); missing clips end through `post`.
  // `narration` (null: none) outlives the onboarding.
  PanelOnboarding(std::shared_ptr<platform::Defaults> suite, OnboardingPresenterOverlay::Post post,
                  OnboardingNarrating* narration = nullptr, OnboardingPresenterOverlay::ClipLookup clips = {})
      : PanelOnboarding(std::move(suite),
                        std::make_unique<OnboardingPresenterOverlay>(std::move(post), std::move(clips)), nullptr,
                        narration) {}
  // A walkthrough presenting through `presenter`, kept for the onboarding's life (the presenter's
  // own window); the panels draw no presenter.
  PanelOnboarding(std::shared_ptr<platform::Defaults> suite, std::unique_ptr<OnboardingPresenting> presenter,
                  OnboardingNarrating* narration = nullptr)
      : PanelOnboarding(std::move(suite), nullptr, std::move(presenter), narration) {}
  // A walkthrough over another presenter and narration (tests); null: nothing to show or stop.
  explicit PanelOnboarding(std::shared_ptr<platform::Defaults> suite, OnboardingPresenting* presenter = nullptr,
                           OnboardingNarrating* narration = nullptr)
      : suite_(std::move(suite)), presenter_(presenter), state_(*suite_, presenter, narration),
        lifetime_(state_, presenter, narration) {}
  PanelOnboarding(const PanelOnboarding&) = delete;
  PanelOnboarding& operator=(const PanelOnboarding&) = delete;

  OnboardingState& state() { return state_; }
  PanelOnboardingLifetime& lifetime() { return lifetime_; }
  // The presenter the panels draw; none when another presenter was given.
  OnboardingPresenterOverlay* presenterOverlay() { return overlay_.get(); }
  // What the walkthrough presents through, for the hub's intro; null: nothing.
  OnboardingPresenting* presenter() { return presenter_; }

 private:
  PanelOnboarding(std::shared_ptr<platform::Defaults> suite, std::unique_ptr<OnboardingPresenterOverlay> overlay,
                  std::unique_ptr<OnboardingPresenting> window, OnboardingNarrating* narration)
      : suite_(std::move(suite)),
        overlay_(std::move(overlay)),
        window_(std::move(window)),
        presenter_(overlay_ ? overlay_.get() : window_.get()),
        state_(*suite_, presenter_, narration),
        lifetime_(state_, presenter_, narration) {}

  std::shared_ptr<platform::Defaults> suite_;
  std::unique_ptr<OnboardingPresenterOverlay> overlay_;
  std::unique_ptr<OnboardingPresenting> window_;
  OnboardingPresenting* presenter_ = nullptr;
  OnboardingState state_;
  PanelOnboardingLifetime lifetime_;
};

}  // namespace orvin2
