/*
 * Keeps the state of the current presentation for the panel's views to draw and decides when the
 * caller's callbacks run. Both present calls end in show(), which stores the new state, raises the
 * presentation count and notifies the observers. The view then reports through clipTime() and
 * clipEnded() with that count. The end and time callbacks are stored only for a clip that can
 * play, so their presence also gates those reports.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingPresenterOverlay.h"

#include <utility>

namespace orvin2 {

void OnboardingPresenterOverlay::present(const std::string& videoName, const std::string& label, PresenterStyle style,
                                         std::function<void()> onEnded) {
  show(videoName, label, style, std::move(onEnded), {});
}

OnboardingPresenting::ClipPlayback OnboardingPresenterOverlay::clipPlayback(const std::string& videoName) const {
  if (!clips_ || videoName.empty() || !clips_(videoName)) return ClipPlayback::missing;
  return holdsClips_ ? ClipPlayback::held : ClipPlayback::plays;
}

std::optional<std::filesystem::path> OnboardingPresenterOverlay::clipFile(const std::string& videoName) const {
  if (!clips_ || videoName.empty() || holdsClips_) return std::nullopt;
  return clips_(videoName);
}

void OnboardingPresenterOverlay::presentFollowed(const std::string& videoName, const std::string& label,
                                                 PresenterStyle style, std::function<void()> onEnded,
                                                 std::function<void(double)> onTime) {
  show(videoName, label, style, std::move(onEnded), std::move(onTime));
}

void OnboardingPresenterOverlay::show(const std::string& videoName, const std::string& label, PresenterStyle style,
                                      std::function<void()> onEnded, std::function<void(double)> onTime) {
  presented_ = true;
  ++presentation_;
  videoName_ = videoName;
  label_ = label;
  style_ = style;
  const std::optional<std::filesystem::path> found =
      clips_ && !videoName.empty() ? clips_(videoName) : std::nullopt;
  clip_ = found.value_or(std::filesystem::path());
  const bool plays = found.has_value() && !holdsClips_;
  // For a clip that will not play both are cleared, and onEnded stays unmoved for the post below.
  onEnded_ = plays ? std::move(onEnded) : nullptr;
  onTime_ = plays ? std::move(onTime) : nullptr;
  observers_.notify();
  // A clip that will not play "ends" at once, after the caller has finished presenting it.
  if (!plays && onEnded && post_) {
    // The weak pointer covers an overlay destroyed before the post runs. A later present() or
    // hide() does not cancel the post, so the caller may hear this end late.
    post_([alive = std::weak_ptr<bool>(alive_), onEnded = std::move(onEnded)] {
      const auto there = alive.lock();
      if (there && *there) onEnded();
    });
  }
}

void OnboardingPresenterOverlay::clipEnded(std::uint64_t presentation) {
  // If presentation 3's clip ends after presentation 4 began, 3 != 4 drops the report.
  if (!presented_ || presentation != presentation_ || !onEnded_) return;
  // Once: the callback may present anew or hide.
  std::function<void()> onEnded = std::exchange(onEnded_, nullptr);
  // Cleared before the call, since onEnded may present anew and store its own onTime_.
  onTime_ = nullptr;
  onEnded();
}

void OnboardingPresenterOverlay::clipTime(std::uint64_t presentation, double seconds) {
  if (!presented_ || presentation != presentation_ || !onTime_) return;
  // A copy: the callback may present anew.
  const std::function<void(double)> onTime = onTime_;
  onTime(seconds);
}

void OnboardingPresenterOverlay::hide(double /*fadeOut*/) {
  if (!presented_) return;
  // presentation_ keeps its value, so this flag is what shuts out reports that arrive after the
  // hide.
  presented_ = false;
  onEnded_ = nullptr;
  onTime_ = nullptr;
  observers_.notify();
}

}  // namespace orvin2
