// OnboardingPresenterOverlay: the presenter as the panel draws it, an overlay in the panel's window
// rather than a window of its own that follows the pointer. It holds what the owning panel shows
// (whether a clip is presented, its name, label and look) for the panels' views to draw.
//
// No presenter clips ship, so every clip is missing: the full look shows its placeholder with the
// label, the mini look shows nothing, and a presentation's end callback runs once, through `post`
// (later on the GUI thread, after present() returned), as a clip that played to its end would.
// A hide, with or without a fade, takes the presenter away at once (the views fade it themselves).
// One per process, beside the walkthrough. GUI thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Orvin2PanelUI/Onboarding/OnboardingObservers.h"
#include "Orvin2PanelUI/Onboarding/OnboardingPresenting.h"

namespace orvin2 {

class OnboardingPresenterOverlay final : public OnboardingPresenting {
 public:
  // Runs a callback later on the GUI thread.
  using Post = std::function<void(std::function<void()>)>;

  explicit OnboardingPresenterOverlay(Post post) : post_(std::move(post)) {}
  ~OnboardingPresenterOverlay() override { *alive_ = false; }
  OnboardingPresenterOverlay(const OnboardingPresenterOverlay&) = delete;
  OnboardingPresenterOverlay& operator=(const OnboardingPresenterOverlay&) = delete;

  void present(const std::string& videoName, const std::string& label, PresenterStyle style,
               std::function<void()> onEnded) override;
  void hide(double fadeOut) override;

  bool presented() const { return presented_; }
  const std::string& videoName() const { return videoName_; }
  const std::string& label() const { return label_; }
  PresenterStyle style() const { return style_; }

  // Observers run after each presentation and hide.
  std::size_t observe(std::function<void()> observer) { return observers_.add(std::move(observer)); }
  void unobserve(std::size_t id) { observers_.remove(id); }

 private:
  Post post_;
  bool presented_ = false;
  std::string videoName_;
  std::string label_;
  PresenterStyle style_ = PresenterStyle::mini;
  OnboardingObservers observers_;
  // Tells a posted end callback whether the overlay is still there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvin2
