// OnboardingPresenterOverlay: the presenter as the panel draws it, an overlay in the panel's window
// rather than a window of its own that follows the pointer. It holds what the owning panel shows
// (whether a clip is presented, its name, label, look and file) for the panels' views to draw.
//
// A presented clip that is there plays in the panel's view, which reports its time and its end
// back here (clipTime(), clipEnded()); the full look of a missing clip shows its placeholder with
// the label, the mini look shows the lens. A missing clip's end callback runs once, through `post`
// (later on the GUI thread, after present() returned), as a clip that played to its end would.
// Held clips (setHoldsClips) show their card, still, and are never opened (no player is made for
// them), so that a picture of the panel depends neither on how far a clip has got nor on how long
// the media player takes to start: a held clip ends as a missing one does and reports no time. A hide, with or without a fade, takes the presenter away at once (the views
// fade it themselves). One per process, beside the walkthrough. GUI thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Orvin2PanelUI/Onboarding/OnboardingObservers.h"
#include "Orvin2PanelUI/Onboarding/OnboardingPresenting.h"

namespace orvin2 {

class OnboardingPresenterOverlay final : public OnboardingPresenting {
 public:
  // Runs a callback later on the GUI thread.
  using Post = std::function<void(std::function<void()>)>;
  // The file of the clip named so; nothing when it is missing.
  using ClipLookup = std::function<std::optional<std::filesystem::path>(const std::string& name)>;

  explicit OnboardingPresenterOverlay(Post post, ClipLookup clips = {})
      : post_(std::move(post)), clips_(std::move(clips)) {}
  ~OnboardingPresenterOverlay() override { *alive_ = false; }
  OnboardingPresenterOverlay(const OnboardingPresenterOverlay&) = delete;
  OnboardingPresenterOverlay& operator=(const OnboardingPresenterOverlay&) = delete;

  void present(const std::string& videoName, const std::string& label, PresenterStyle style,
               std::function<void()> onEnded) override;
  ClipPlayback clipPlayback(const std::string& videoName) const override;
  void presentFollowed(const std::string& videoName, const std::string& label, PresenterStyle style,
                       std::function<void()> onEnded, std::function<void(double)> onTime) override;
  void hide(double fadeOut) override;

  bool presented() const { return presented_; }
  const std::string& videoName() const { return videoName_; }
  const std::string& label() const { return label_; }
  PresenterStyle style() const { return style_; }
  // The presented clip's file; empty when it is missing.
  const std::filesystem::path& clip() const { return clip_; }
  std::optional<std::filesystem::path> clipFile(const std::string& videoName) const override;
  // Whether clips show their card only, still.
  bool holdsClips() const { return holdsClips_; }
  void setHoldsClips(bool holds) { holdsClips_ = holds; }
  // Counts the presentations: the view hands it back with what its clip reports, so that a report
  // of an earlier presentation's clip is not taken for this one's.
  std::uint64_t presentation() const { return presentation_; }

  // The view's clip of presentation `presentation` played to its end (once), or is at `seconds`.
  void clipEnded(std::uint64_t presentation);
  void clipTime(std::uint64_t presentation, double seconds);

  // Observers run after each presentation and hide.
  std::size_t observe(std::function<void()> observer) { return observers_.add(std::move(observer)); }
  void unobserve(std::size_t id) { observers_.remove(id); }

 private:
  void show(const std::string& videoName, const std::string& label, PresenterStyle style,
            std::function<void()> onEnded, std::function<void(double)> onTime);

  Post post_;
  ClipLookup clips_;
  bool presented_ = false;
  std::string videoName_;
  std::string label_;
  PresenterStyle style_ = PresenterStyle::mini;
  std::filesystem::path clip_;
  bool holdsClips_ = false;
  std::uint64_t presentation_ = 0;
  std::function<void()> onEnded_;
  std::function<void(double)> onTime_;
  OnboardingObservers observers_;
  // Tells a posted end callback whether the overlay is still there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvin2
