/*
 * Moves the one walkthrough between panels, telling the observers after the new ownership is in
 * place.
 */
#include "Orvin2PanelUI/Onboarding/PanelOnboardingLifetime.h"

#include "Orvin2PanelUI/Onboarding/OnboardingPresenting.h"
#include "Orvin2PanelUI/Onboarding/OnboardingState.h"

namespace orvin2 {

void PanelOnboardingLifetime::claim(HostID host) {
  if (owner_ == host) return;
  owner_ = host;
  observers_.notify();
}

void PanelOnboardingLifetime::detach(HostID host) {
  // A late detach from a panel that has already been replaced must not silence the new owner.
  if (owner_ != host) return;
  owner_.reset();
  state_.cancelPendingNarration();
  if (narration_) narration_->stop();
  if (presenter_) presenter_->hide(0);
  state_.setRequestScreen(nullptr);
  state_.setSessionIsOpen(nullptr);
  state_.setTourReporter(nullptr);
  observers_.notify();
}

}  // namespace orvin2
