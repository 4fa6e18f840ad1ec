// PresenterPanel: the walkthrough's presenter as a small window of its own that rides beside the
// pointer on the pointer's screen: frameless, above other windows, never taking the focus, moved
// on every frame toward its resting place beside the pointer by a damped spring. It shows the
// step's clip (or its placeholder, or the voice's lens) in PresenterPanelContent.
//
// Built for X11, where a program may place its own windows; elsewhere the panel draws the presenter
// in its own window (OnboardingPresenterOverlay).
//
// A presentation makes the window on first use (it lives as long as the presenter and is only
// shown and hidden), gives it fresh content and starts following the pointer while the application
// is active; the application becoming inactive hides the window and stops the loop, its becoming
// active again brings the window back beside the pointer. A clip that is missing ends at once, after
// present() returned. A hide with a fade lets the window fade out and finishes only when no present
// or hide came meanwhile. The follow loop's frames come from the clock's timers every 1/60 s and
// reach the GUI thread through a frame gate, so a busy GUI thread never builds a backlog.
//
// GUI thread: made, used and destroyed there.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickItem>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/Onboarding/OnboardingPresenting.h"
#include "Orvin2PanelUI/Onboarding/PresenterFrameGate.h"
#include "Orvin2PanelUI/Onboarding/PresenterPanelRules.h"

class QPropertyAnimation;
class QQmlComponent;
class QQmlEngine;
class QQuickWindow;

namespace platform {
class Bundle;
class Defaults;
class Sleeper;
}  // namespace platform
namespace varda::panelkit {
class PanelClockTimers;
}

namespace orvin2 {

class PanelOnboarding;

class PresenterPanel final : public QObject, public OnboardingPresenting {
  Q_OBJECT

 public:
  // Runs a callback later on the GUI thread; callable from any thread.
  using Post = PresenterFrameGate::Post;
  // The file of the clip named so; nothing when it is missing.
  using ClipLookup = std::function<std::optional<std::filesystem::path>(const std::string& name)>;
  // The narration's meter as it reads now.
  using MeterSource = std::function<OnboardingVoiceMeter()>;

  struct Dependencies {
    // The follow loop's frames and a fade's end run on its timers; it must outlive the presenter.
    platform::Sleeper& clock;
    Post post;
    // Null: every clip is missing.
    ClipLookup clips;
    // Read once per frame while the lens shows; null: the zero meter (silence).
    MeterSource meter;
  };

  explicit PresenterPanel(Dependencies dependencies, QObject* parent = nullptr);
  ~PresenterPanel() override;
  PresenterPanel(const PresenterPanel&) = delete;
  PresenterPanel& operator=(const PresenterPanel&) = delete;

  void present(const std::string& videoName, const std::string& label, PresenterStyle style,
               std::function<void()> onEnded) override;
  ClipPlayback clipPlayback(const std::string& videoName) const override;
  void presentFollowed(const std::string& videoName, const std::string& label, PresenterStyle style,
                       std::function<void()> onEnded, std::function<void(double)> onTime) override;
  void hide(double fadeOut) override;
  std::optional<std::filesystem::path> clipFile(const std::string& videoName) const override;
  // The window rests beside the pointer clear of these from the next frame on.
  void keepClearOf(std::vector<OnboardingRect> clear) override;

  // Whether the platform lets the presenter have a window of its own that follows the pointer.
  static bool windowsFollowThePointer();
  // The process's walkthrough over `suite`, presenting in a window of its own where windows
  // follow the pointer, else in the owning panel's window (OnboardingPresenterOverlay), and
  // speaking through `narration` (null: silent; it outlives the walkthrough).
  static std::shared_ptr<PanelOnboarding> walkthrough(std::shared_ptr<platform::Defaults> suite,
                                                       Dependencies dependencies,
                                                       OnboardingNarrating* narration = nullptr);
  // The clip named so among `bundle`'s resources: "mp4", else "mov"; nothing when neither is there.
  static std::optional<std::filesystem::path> clipIn(const platform::Bundle& bundle, const std::string& name);

  // The window; null before the first presentation.
  QQuickWindow* window() const;
  // The current presentation's content; null when hidden or before the first presentation.
  QQuickItem* content() const { return content_; }
  // Whether the mini look shows the voice's lens in place of a missing clip.
  bool showsLens() const { return showsLens_; }
  PanelTheme& theme() { return theme_; }

 private slots:
  void clipEnded();
  void clipTime(double seconds);

 private:
  void show(const std::string& videoName, const std::string& label, PresenterStyle style,
            std::function<void()> onEnded, std::function<void(double)> onTime);
  void makeWindow();
  void replaceContent(QQuickItem* content);
  void finishHide();
  void syncVisibility();
  void startFollowing();
  void stopFollowing();
  void scheduleFrame();
  void tick();
  // The available area of the screen under `pointer`, else of the primary screen; none without
  // screens.
  static std::optional<OnboardingRect> screenArea(QPoint pointer);

  Dependencies dependencies_;
  PanelTheme theme_;
  std::unique_ptr<varda::panelkit::PanelClockTimers> timers_;
  PresenterFrameGate frameGate_;
  std::unique_ptr<QQmlEngine> engine_;
  std::unique_ptr<QQmlComponent> component_;
  std::unique_ptr<QQuickWindow> window_;
  QPointer<QQuickItem> content_;
  QPropertyAnimation* fade_ = nullptr;
  PresenterHideGeneration visibility_;
  PresenterStyle style_ = PresenterStyle::mini;
  std::vector<OnboardingRect> clear_;
  bool showsLens_ = false;
  std::function<void()> onEnded_;
  std::function<void(double)> onTime_;
  PresenterBubblePhysics physics_;
  std::optional<double> lastStep_;
  // The follow loop's next frame and a fade's end, on the clock's timers; 0: none.
  std::uint64_t frameTimer_ = 0;
  std::uint64_t fadeTimer_ = 0;
  // Tells callbacks posted for later whether the presenter is still there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvin2
