// OnboardingPresenting and OnboardingNarrating: what the onboarding state asks of the floating
// presenter (the step's clip in a round bubble) and of the narration voice. The panel's presenter
// window and voice implement them; tests pass recording fakes. GUI thread.
#pragma once

#include <functional>
#include <optional>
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

  // What a narration that speaks nothing answers: every member below does nothing and knows of no
  // clip. The voice implements them all.

  // Plays `clip` (a resource name without extension) from its start. Nothing when that clip is
  // already playing or was the last one to play to its end; none stops only a clip that has
  // completed.
  virtual void play(const std::optional<std::string>& /*clip*/) {}
  // Starts `clip` `seconds` in (a step reached backward in a run of steps sharing it), after
  // stopping whatever plays; a device that will not start is retried a few times.
  virtual void startAt(const std::string& /*clip*/, double /*seconds*/) {}
  // The clip now playing.
  virtual std::optional<std::string> speaking() const { return std::nullopt; }
  // Seconds into `clip` now heard, while it plays and the device has rendered it; none otherwise.
  virtual std::optional<double> elapsed(const std::string& /*clip*/) const { return std::nullopt; }
  // Forgets which clip last played to its end, so that a flow entered again speaks again.
  virtual void forgetCompletedClip() {}
};

}  // namespace orvin2
