// PanelOnboardingLifetime: which panel instance owns the walkthrough now. Several panel windows may
// show at once while there is one walkthrough: every panel's onboarding root claims it when its
// panel comes on screen (the last one wins) and gives it back when the panel leaves; only the owner
// shows the walkthrough, forwards its navigation and narrates.
//
// Giving the claim back silences what the walkthrough may still be doing in that panel: the
// narration stops, the presenter hides at once and the state's hooks are cleared.
// One per process, beside the state. GUI thread.
#pragma once

#include <cstdint>
#include <optional>

#include "Orvin2PanelUI/Onboarding/OnboardingObservers.h"

namespace orvin2 {

class OnboardingState;
class OnboardingNarrating;
class OnboardingPresenting;

class PanelOnboardingLifetime {
 public:
  using HostID = std::uint64_t;

  // Null presenter or narration: nothing to hide or stop.
  PanelOnboardingLifetime(OnboardingState& state, OnboardingPresenting* presenter, OnboardingNarrating* narration)
      : state_(state), presenter_(presenter), narration_(narration) {}

  // A new identity for a panel root, never given before in this process.
  HostID makeHostID() { return nextHostID_++; }
  const std::optional<HostID>& owner() const { return owner_; }
  bool owns(HostID host) const { return owner_ == host; }

  // `host` came on screen: it owns the walkthrough, whoever did before.
  void claim(HostID host);
  // `host` left the screen: when it owns the walkthrough, nobody does any more, the narration
  // stops, the presenter hides and the state's hooks are cleared; otherwise nothing changes.
  void detach(HostID host);

  std::size_t observe(std::function<void()> observer) { return observers_.add(std::move(observer)); }
  void unobserve(std::size_t id) { observers_.remove(id); }

 private:
  OnboardingState& state_;
  OnboardingPresenting* presenter_;
  OnboardingNarrating* narration_;
  std::optional<HostID> owner_;
  HostID nextHostID_ = 1;
  OnboardingObservers observers_;
};

}  // namespace orvin2
