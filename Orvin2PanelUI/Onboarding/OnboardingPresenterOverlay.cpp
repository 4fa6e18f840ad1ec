#include "Orvin2PanelUI/Onboarding/OnboardingPresenterOverlay.h"

namespace orvin2 {

void OnboardingPresenterOverlay::present(const std::string& videoName, const std::string& label, PresenterStyle style,
                                         std::function<void()> onEnded) {
  presented_ = true;
  videoName_ = videoName;
  label_ = label;
  style_ = style;
  observers_.notify();
  // The clip is missing: it "ends" at once, after the caller has finished presenting it.
  if (onEnded && post_) {
    post_([alive = std::weak_ptr<bool>(alive_), onEnded = std::move(onEnded)] {
      const auto there = alive.lock();
      if (there && *there) onEnded();
    });
  }
}

void OnboardingPresenterOverlay::hide(double /*fadeOut*/) {
  if (!presented_) return;
  presented_ = false;
  observers_.notify();
}

}  // namespace orvin2
