// OnboardingPresenting and OnboardingNarrating: what the onboarding state asks of the floating
// presenter (the step's clip in a round bubble) and of the narration voice. The panel's presenter
// window and voice implement them; tests pass recording fakes. GUI thread.
#pragma once

#include <functional>
#include <string>

#include "Orvin2PanelUI/Onboarding/OnboardingStep.h"

namespace orvin2 {

class OnboardingPresenting {
 public:
  virtual ~OnboardingPresenting() = default;

  // Shows the presenter with the clip `videoName` (a resource name without extension), its label
  // and style. `onEnded` is called once when the clip has played to its end, or later on the GUI
  // thread, after present() returned, for a clip that is missing; it may come late, after the walk
  // moved on.
  virtual void present(const std::string& videoName, const std::string& label, PresenterStyle style,
                       std::function<void()> onEnded) = 0;
  // Hides the presenter, fading it out over `fadeOut` seconds when above 0, else at once. A present
  // made meanwhile wins over an unfinished fade.
  virtual void hide(double fadeOut) = 0;
};

class OnboardingNarrating {
 public:
  virtual ~OnboardingNarrating() = default;

  // Stops the clip now playing and any pending resume; nothing when silent.
  virtual void stop() = 0;
};

}  // namespace orvin2
