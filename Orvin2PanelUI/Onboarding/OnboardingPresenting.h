// OnboardingPresenting and OnboardingNarrating: what the onboarding state asks of the floating
// presenter (the step's clip in a round bubble) and of the narration voice. The panel's presenter
// window and voice implement them; tests pass recording fakes. GUI thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/OnboardingRect.h"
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
  // What presenting the clip `videoName` shows: nothing of it (missing), its card, still (held, for
  // a picture of the panel that must not depend on how far a clip has got: it reports neither time
  // nor end, and ends at once as a missing one does), or the clip playing, which reports its end
  // when it has played through, and its time to a presentFollowed() caller. A presenter that plays
  // no clips answers missing.
  enum class ClipPlayback { missing, held, plays };
  virtual ClipPlayback clipPlayback(const std::string& /*videoName*/) const { return ClipPlayback::missing; }
  // Presents as present() does a clip whose time the caller follows: while it plays, `onTime` gets
  // its position in seconds every 0.25 s. A presenter that plays no clips presents as present()
  // does.
  virtual void presentFollowed(const std::string& videoName, const std::string& label, PresenterStyle style,
                               std::function<void()> onEnded, std::function<void(double)> /*onTime*/) {
    present(videoName, label, style, std::move(onEnded));
  }
  // Hides the presenter, fading it out over `fadeOut` seconds when above 0, else at once. A present
  // made meanwhile wins over an unfinished fade.
  virtual void hide(double fadeOut) = 0;
  // The file of the clip named so, for a view of the panel that plays it in place of the presenter
  // (the finale's and the prompt card's round clip), wherever the presenter itself shows; nothing
  // when it is missing or clips are held. A presenter that plays no clips has none.
  virtual std::optional<std::filesystem::path> clipFile(const std::string& /*videoName*/) const { return std::nullopt; }
  // What the presenter must not cover, in screen points: the tour's spotlight and card as the
  // owning panel shows them now; empty: nothing. A presenter drawn by the panel itself is kept clear
  // there and ignores it.
  virtual void keepClearOf(std::vector<OnboardingRect> /*clear*/) {}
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
