// PanelOnboardingRoot: joins one panel to the process's one walkthrough (PanelOnboarding). It
// claims the walkthrough when its panel comes on screen (the panel shown last owns it) and gives
// it back when the panel leaves; while it owns it, it installs the state's hooks (showing a step
// through this panel's navigator, whether a Pro Tools session is open, the tour's start and end
// reported to the helper's analytics), forwards the panel's screen
// and pane changes and the queue's completions to the state, sends the panel home and closes the
// settings when the hub or the finale shows, fetches the demo packs when a flow starts, and carries the "Ready to
// try it out?" dialog's and the Skip
// control's actions. A panel that does not own the walkthrough shows and forwards nothing.
//
// One per panel graph, made by the composition root; the root view reads it as
// `panel.graph.onboarding`. GUI thread.
#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/OnboardingRect.h"
#include "Orvin2PanelUI/Onboarding/OnboardingPanelLink.h"
#include "Orvin2PanelUI/Onboarding/PanelOnboarding.h"

namespace orvin2 {

class DemoMaterials;
class PanelNavigation;
class PanelNavigator;
class QueueManaging;
struct OnboardingNavigationStep;

class PanelOnboardingRoot final : public QObject, public OnboardingPanelLink {
  Q_OBJECT
  // This panel owns the walkthrough.
  Q_PROPERTY(bool owned READ owned NOTIFY changed)
  // This panel shows the walkthrough: it owns it and it is engaged.
  Q_PROPERTY(bool engaged READ engaged NOTIFY changed)
  Q_PROPERTY(bool hubVisible READ hubVisible NOTIFY changed)
  Q_PROPERTY(bool finaleVisible READ finaleVisible NOTIFY changed)
  Q_PROPERTY(bool walking READ walking NOTIFY changed)
  Q_PROPERTY(bool offersSkip READ offersSkip NOTIFY changed)
  // The account lets the user skip the walkthrough.
  Q_PROPERTY(bool skipAllowed READ skipAllowed NOTIFY changed)
  // The process's walkthrough is engaged, in whichever panel owns it.
  Q_PROPERTY(bool walkthroughEngaged READ walkthroughEngaged NOTIFY changed)
  // "Ready to try it out?" shows between flows.
  Q_PROPERTY(bool showsContinueDialog READ showsContinueDialog NOTIFY changed)
  Q_PROPERTY(QString stepID READ stepID NOTIFY changed)
  Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY changed)
  Q_PROPERTY(QString stepText READ stepText NOTIFY changed)
  // The settings window's card offering the next block while the walkthrough offers one.
  Q_PROPERTY(bool showsSettingsPrompt READ showsSettingsPrompt NOTIFY changed)
  Q_PROPERTY(QString settingsPromptTitle READ settingsPromptTitle NOTIFY changed)
  Q_PROPERTY(QString settingsPromptMessage READ settingsPromptMessage NOTIFY changed)
  Q_PROPERTY(QString settingsPromptIcon READ settingsPromptIcon NOTIFY changed)
  Q_PROPERTY(QString settingsPromptVideo READ settingsPromptVideo NOTIFY changed)
  // The presenter clip of the finale's circle.
  Q_PROPERTY(QString finaleClip READ finaleClip CONSTANT)
  // The presenter this panel shows (its clip's placeholder) and its look.
  Q_PROPERTY(bool presenterShown READ presenterShown NOTIFY changed)
  Q_PROPERTY(bool presenterFull READ presenterFull NOTIFY changed)
  Q_PROPERTY(QString presenterLabel READ presenterLabel NOTIFY changed)
  // The presented clip's file (empty when it is missing), whether it holds its first frame, and
  // which presentation it is (handed back with what the clip reports).
  Q_PROPERTY(QUrl presenterSource READ presenterSource NOTIFY changed)
  Q_PROPERTY(bool presenterHeld READ presenterHeld NOTIFY changed)
  Q_PROPERTY(int presenterPresentation READ presenterPresentation NOTIFY changed)
  // The block the continue dialog offers to start ("Set up Import"); empty: none.
  Q_PROPERTY(QString offeredBlockTitle READ offeredBlockTitle NOTIFY changed)
  // The continue dialog's texts.
  Q_PROPERTY(QString continueTitle READ continueTitle CONSTANT)
  Q_PROPERTY(QString letsGoTitle READ letsGoTitle CONSTANT)
  Q_PROPERTY(QString backToOnboardingTitle READ backToOnboardingTitle CONSTANT)
  // The Skip control's title and tooltip.
  Q_PROPERTY(QString skipTitle READ skipTitle CONSTANT)
  Q_PROPERTY(QString skipHelp READ skipHelp CONSTANT)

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
    // Fetched when a flow starts in this panel; may be null.
    std::shared_ptr<DemoMaterials> demoMaterials;
    // Whether the account lets the user skip the walkthrough; empty: it does.
    std::function<bool()> skipAllowed;
    // Shows files in the desktop's file manager and says whether anything showed; empty: nothing
    // can be shown.
    std::function<void(const std::vector<std::filesystem::path>& files, std::function<void(bool shown)> done)>
        revealFiles;
    // The panel's Pro Tools for the tour's readiness row; members left empty: not running, no
    // session, nothing started or opened.
    OnboardingProTools proTools;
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
  // The clip of presentation `presentation` played to its end, or is `seconds` in.
  Q_INVOKABLE void presenterClipEnded(int presentation);
  Q_INVOKABLE void presenterClipTime(int presentation, double seconds);
  // The file of the presenter clip named so, played where the walkthrough shows it in place (the
  // finale's and the prompt card's circle); empty when it is missing or clips are held.
  Q_INVOKABLE QUrl presenterClipSource(const QString& videoName) const;
  // The panel's presenter, a `size` bubble `margin` inside `bounds`: the top-left corner where it
  // covers none of `clear` (the tour's spotlight and card, rectangles in the same coordinates).
  Q_INVOKABLE QPointF presenterCorner(const QRectF& bounds, const QSizeF& size, double margin,
                                      const QVariantList& clear) const;
  // The tour's spotlight and card as this panel shows them, in screen points, for a presenter in a
  // window of its own to keep clear of; only while this panel owns the walkthrough.
  Q_INVOKABLE void keepPresenterClearOf(const QVariantList& screenRects);
  Q_INVOKABLE void letsGo();
  Q_INVOKABLE void backToOnboarding();
  // The continue dialog's offer: the offered block starts here, at its first step.
  Q_INVOKABLE void startOfferedBlock();
  // The dialog closed without a button: back to the flow picker, where the panel is.
  Q_INVOKABLE void returnToPicker();
  // The Skip control and Escape: the walkthrough ends (nothing is marked completed).
  Q_INVOKABLE void skip() override;
  // The welcome's Start: the hub opens in this panel at its flow picker.
  Q_INVOKABLE void openHub();
  // The settings window's card: Continue starts the offered block (past its first step when that
  // only asks to open the settings).
  Q_INVOKABLE void acceptSettingsPrompt();
  // A click on this panel while it shows the walkthrough counts for the current step.
  Q_INVOKABLE void registerClick() override;
  // An interaction of this panel's user (a route picker opened or a route picked) counts for the
  // current step when it owns the walkthrough and the step counts that interaction.
  void registerInteraction(OnboardingInteraction interaction);
  // The export screen's print editor opened or closed (`printCreated`: a print was created since it
  // opened), and a new print was created in it: the walk's gates for the editor. Closed without a
  // print, the walk goes back to the step that invites the user to open it.
  void printEditorPresented(bool presented, bool printCreated);
  void printCreated();
  // The editor's control frames (control name to window rectangle), for the tour's spotlights.
  void editorControlFramesChanged(std::map<std::string, OnboardingRect> frames);

  // The walkthrough this panel joins, for the views' models.
  PanelOnboarding& onboarding() override { return *services_.onboarding; }
  std::shared_ptr<DemoMaterials> demoMaterials() const override { return services_.demoMaterials; }
  // The import pack's audio, through revealFiles; not shown without demo audio.
  void useDemoAudio(std::function<void(bool shown)> done) override;
  const OnboardingProTools& proTools() const override { return services_.proTools; }

  bool owned() const override;
  bool engaged() const override;
  bool hubVisible() const;
  bool finaleVisible() const;
  bool walking() const;
  bool offersSkip() const;
  bool skipAllowed() const { return !services_.skipAllowed || services_.skipAllowed(); }
  bool walkthroughEngaged() const { return services_.onboarding->state().onboardingEngaged(); }
  bool showsContinueDialog() const;
  QString offeredBlockTitle() const;
  QString stepID() const;
  QString stepTitle() const;
  QString stepText() const;
  bool showsSettingsPrompt() const;
  QString settingsPromptTitle() const;
  QString settingsPromptMessage() const;
  QString settingsPromptIcon() const;
  QString settingsPromptVideo() const;
  static QString finaleClip();
  bool presenterShown() const;
  bool presenterFull() const;
  QString presenterLabel() const;
  QUrl presenterSource() const;
  bool presenterHeld() const;
  int presenterPresentation() const;
  static QString continueTitle() { return QString::fromUtf8(kContinueTitle.data(), kContinueTitle.size()); }
  static QString letsGoTitle() { return QString::fromUtf8(kLetsGoTitle.data(), kLetsGoTitle.size()); }
  static QString backToOnboardingTitle() {
    return QString::fromUtf8(kBackToOnboardingTitle.data(), kBackToOnboardingTitle.size());
  }
  static QString skipTitle() { return QString::fromUtf8(kSkipTitle.data(), kSkipTitle.size()); }
  static QString skipHelp() { return QString::fromUtf8(kSkipHelp.data(), kSkipHelp.size()); }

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
  std::size_t presenterObservation_ = 0;
  bool hubWasVisible_ = false;
  bool finaleWasVisible_ = false;
  bool walkWasActive_ = false;
  std::optional<std::string> lastCompletion_;
};

}  // namespace orvin2
