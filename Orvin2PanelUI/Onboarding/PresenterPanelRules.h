// The presenter window's rules, without Qt: its size per look, its resting place beside the
// pointer, the spring it follows the pointer on, the lens's bob, and the hide generation that keeps
// a late fade-out from hiding a newer presentation. In screen points with y growing downwards.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/OnboardingRect.h"
#include "Orvin2PanelUI/Onboarding/OnboardingStep.h"
#include "Orvin2PanelUI/Onboarding/PresenterMotion.h"

namespace orvin2 {

// The window's size in the look: 184 × 124 (full), 124 × 76 (mini).
OnboardingSize presenterSize(PresenterStyle style);

// The window's top-left corner beside `pointer`: a gap right of it (14 points in the full look, 2
// in the mini), its top edge that gap under the pointer or, where the window would leave the
// bottom of `area`, its bottom edge that gap above it; then kept inside `area`, its right and top
// edges winning in an area smaller than the window. No area (no screen at all): not kept.
OnboardingPoint presenterRestingOrigin(OnboardingPoint pointer, PresenterStyle style,
                                       const std::optional<OnboardingRect>& area);
// The same beside the pointer, kept clear of `clear` (the tour's spotlight and card, screen points):
// where the window would meet one of them, it rests left of the pointer instead, else either place
// carried up past what it meets, else where it would have rested.
OnboardingPoint presenterRestingOrigin(OnboardingPoint pointer, PresenterStyle style,
                                       const std::optional<OnboardingRect>& area,
                                       const std::vector<OnboardingRect>& clear);

// The top-left corner of a `size` frame: the first of `candidates` (in order of preference) whose
// frame meets none of `clear`; else the first that, carried up to `gap` above each rectangle of
// `clear` it meets, clears them all without rising above `top`; else the first candidate.
OnboardingPoint presenterClearOrigin(const std::vector<OnboardingPoint>& candidates, OnboardingSize size,
                                     const std::vector<OnboardingRect>& clear, double top, double gap);

// The presenter in the panel's own window: a `size` bubble `margin` inside `bounds`, resting in its
// lower right corner, where every bottom bar puts its primary button; when that corner meets the
// step's spotlight or card (`clear`), in the lower left one, else the first of them carried up
// clear of both.
OnboardingPoint presenterCornerOrigin(const OnboardingRect& bounds, OnboardingSize size, double margin,
                                      const std::vector<OnboardingRect>& clear);

// The spring toward the resting place: the full look stiff and nearly critical, the mini softer
// and bouncier, each settling a little lower; under reduced motion it snaps there.
PresenterBubblePhysics::Parameters presenterSpring(PresenterStyle style, bool reduceMotion);

// The lens's vertical bob in points at `seconds`: 2 points over a 2.6 s period; 0 under reduced
// motion.
double presenterLensBob(double seconds, bool reduceMotion);

// Whether the presenter is presented, and which hide may still finish: every present and every hide
// moves the generation on, and a fade-out finishes its hide only while its own token is current.
class PresenterHideGeneration {
 public:
  void present() {
    presented_ = true;
    ++generation_;
  }
  // Returns the hide's token.
  std::int64_t hide() {
    presented_ = false;
    return ++generation_;
  }
  // Whether a fade-out begun with `token` may finish its hide now.
  bool finishes(std::int64_t token) const { return token == generation_; }
  bool presented() const { return presented_; }

 private:
  bool presented_ = false;
  std::int64_t generation_ = 0;
};

}  // namespace orvin2
