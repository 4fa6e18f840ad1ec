// PanelOnboardingRoot: joins one panel to the process's one walkthrough (PanelOnboarding). It
// claims the walkthrough when its panel comes on screen (the panel shown last owns it) and gives
// it back when the panel leaves; while it owns it, it installs the state's hooks (showing a step
// through this panel's navigator, whether a Pro Tools session is open, the tour's start and end
// reported to the helper's analytics), forwards the panel's screen
// and pane changes and the queue's completions to the state, sends the panel home and closes the
// settings when the hub shows, and carries the "Ready to try it out?" dialog's and the Skip
// control's actions. A panel that does not own the walkthrough shows and forwards nothing.
//
// One per panel graph, made by the composition root; the root view reads it as
// `panel.graph.onboarding`. GUI thread.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Orvin2PanelUI/Onboarding/PanelOnboarding.h"

namespace orvin2 {

class PanelNavigation;
class PanelNavigator;
class QueueManaging;
struct OnboardingNavigationStep;

class PanelOnboardingRoot final : public QObject {
  Q_OBJECT
  // This panel owns the walkthrough.
  Q_PROPERTY(bool owned READ owned NOTIFY changed)
  // This panel shows the walkthrough: it owns it and it is engaged.
  Q_PROPERTY(bool engaged READ engaged NOTIFY changed)
  Q_PROPERTY(bool hubVisible READ hubVisible NOTIFY changed)
  Q_PROPERTY(bool finaleVisible READ finaleVisible NOTIFY changed)
  Q_PROPERTY(bool walking READ walking NOTIFY changed)
  Q_PROPERTY(bool offersSkip READ offersSkip NOTIFY changed)
  // "Ready to try it out?" shows between flows.
  Q_PROPERTY(bool showsContinueDialog READ showsContinueDialog NOTIFY changed)
  Q_PROPERTY(QString stepID READ stepID NOTIFY changed)
  Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY changed)
  Q_PROPERTY(QString stepText READ stepText NOTIFY changed)
  // The continue dialog's texts.
  Q_PROPERTY(QString continueTitle READ continueTitle CONSTANT)
  Q_PROPERTY(QString letsGoTitle READ letsGoTitle CONSTANT)
  Q_PROPERTY(QString backToOnboardingTitle READ backToOnboardingTitle CONSTANT)

 public:
  static constexpr std::string_view kContinueTitle = "Ready to try it out?";
  static constexpr std::string_view kLetsGoTitle = "Let's go";
  static constexpr std::string_view kBackToOnboardingTitle = "Back to onboarding";
  static constexpr std::string_view kSkipTitle = "Skip";
  static constexpr std::string_view kSkipHelp = "Skip onboarding. Replay it from Settings \u2192 Onboarding.";

  struct Services {
    // Kept for the root's life: a parked graph may outlive whoever made the walkthrough.
    std::shared_ptr<PanelOnboarding> onboarding;
    PanelNavigation& navigation;
    PanelNavigator& navigator;
    QueueManaging& queue;
    // Whether Pro Tools has a session open; empty: none is.
    std::function<bool()> sessionIsOpen;
    // Reports that a tour started (true) or ended (false) while this panel owns it; may be empty.
    std::function<void(bool active)> reportTour;
  };

  explicit PanelOnboardingRoot(Services services, QObject* parent = nullptr);
  // Leaving for good gives the walkthrough back.
  ~PanelOnboardingRoot() override;
  PanelOnboardingRoot(const PanelOnboardingRoot&) = delete;
  PanelOnboardingRoot& operator=(const PanelOnboardingRoot&) = delete;

  // The panel came on screen: it owns the walkthrough now and installs its hooks.
  Q_INVOKABLE void cameOnScreen();
  // The panel left the screen: it gives the walkthrough back when it owns it.
  Q_INVOKABLE void leftScreen();

  // The continue dialog's buttons: "Let's go" ends the walkthrough; "Back to onboarding" returns
  // to the flow picker. Both then go home.
  Q_INVOKABLE void letsGo();
  Q_INVOKABLE void backToOnboarding();
  // The dialog closed without a button: back to the flow picker, where the panel is.
  Q_INVOKABLE void returnToPicker();
  // The Skip control and Escape: the walkthrough ends (nothing is marked completed).
  Q_INVOKABLE void skip();

  bool owned() const;
  bool engaged() const;
  bool hubVisible() const;
  bool finaleVisible() const;
  bool walking() const;
  bool offersSkip() const;
  bool showsContinueDialog() const;
  QString stepID() const;
  QString stepTitle() const;
  QString stepText() const;
  static QString continueTitle() { return QString::fromUtf8(kContinueTitle.data(), kContinueTitle.size()); }
  static QString letsGoTitle() { return QString::fromUtf8(kLetsGoTitle.data(), kLetsGoTitle.size()); }
  static QString backToOnboardingTitle() {
    return QString::fromUtf8(kBackToOnboardingTitle.data(), kBackToOnboardingTitle.size());
  }

  // What the navigator needs to know to show `step`.
  static OnboardingNavigationStep navigationStep(const OnboardingStep& step);

 signals:
  void changed();

 private:
  void connectHooks();
  void followState();
  void followQueue();
  const OnboardingStep* ownedStep() const;

  Services services_;
  PanelOnboardingLifetime::HostID hostID_;
  std::size_t stateObservation_ = 0;
  std::size_t lifetimeObservation_ = 0;
  bool hubWasVisible_ = false;
  std::optional<std::string> lastCompletion_;
};

}  // namespace orvin2
