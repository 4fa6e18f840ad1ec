/*
 * Connects one panel view to the onboarding state and its presenter. Navigation and queue changes
 * flow into the state as observations; state changes flow back as navigation, a demo download and
 * the changed() signal. Ownership decides who may act: owned() asks the lifetime whether this
 * root's host id holds the onboarding, and what depends on it does nothing or answers empty
 * otherwise. cameOnScreen() has to claim that ownership before the state's hooks can be connected.
 */
#include "Orvin2PanelUI/PanelShell/PanelOnboardingRoot.h"

#include "Orvin2PanelUI/Models/Queue/QueueManaging.h"
#include "Orvin2PanelUI/Navigation/OnboardingNavigationStep.h"
#include "Orvin2PanelUI/Onboarding/OnboardingCatalog.h"
#include "Orvin2PanelUI/Onboarding/DemoMaterials.h"
#include "Orvin2PanelUI/Onboarding/PresenterPanelRules.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"

#include <utility>

namespace orvin2 {

PanelOnboardingRoot::PanelOnboardingRoot(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), hostID_(services_.onboarding->lifetime().makeHostID()) {
  OnboardingState& state = services_.onboarding->state();
  // What is already visible or running is recorded before observing starts, so that the first
  // notification does not take a hub, walk or completion from before this root for a new one.
  hubWasVisible_ = state.hubVisible();
  finaleWasVisible_ = state.finaleVisible();
  walkWasActive_ = state.activeBlock().has_value();
  lastCompletion_ = services_.queue.completionSummary();
  stateObservation_ = state.observe([this] { followState(); });
  lifetimeObservation_ = services_.onboarding->lifetime().observe([this] { emit changed(); });
  if (auto* presenter = services_.onboarding->presenterOverlay()) {
    presenterObservation_ = presenter->observe([this] { emit changed(); });
  }

  PanelNavigation& navigation = services_.navigation;
  // Ownership is asked at each signal and not once at connection, since it can come and go while
  // the connection lasts.
  connect(&navigation, &PanelNavigation::currentStateChanged, this, [this] {
    if (owned()) services_.onboarding->state().observeNavigation(services_.navigation.currentState());
  });
  connect(&navigation, &PanelNavigation::importSubScreenChanged, this, [this] {
    // The import pane is reported only while a workspace state is current, and the export pane
    // below only on the export screen, so a pane changed behind another screen does not count as a
    // visit.
    if (owned() && isWorkspaceState(services_.navigation.currentState())) {
      services_.onboarding->state().observeImportPane(services_.navigation.importSubScreen());
    }
  });
  connect(&navigation, &PanelNavigation::exportSubScreenChanged, this, [this] {
    if (owned() && services_.navigation.currentState() == AppState::exportScreen) {
      services_.onboarding->state().observeExportPane(services_.navigation.exportSubScreen());
    }
  });
  connect(&services_.queue, &QueueManaging::changed, this, [this] { followQueue(); });
}

// The observers capture this and are removed by hand, unlike the Qt connections, which end with
// their context object. The lifetime's observer goes before detach(), so a change of ownership
// made there no longer reaches this root.
PanelOnboardingRoot::~PanelOnboardingRoot() {
  services_.onboarding->state().unobserve(stateObservation_);
  services_.onboarding->lifetime().unobserve(lifetimeObservation_);
  if (auto* presenter = services_.onboarding->presenterOverlay()) presenter->unobserve(presenterObservation_);
  services_.onboarding->lifetime().detach(hostID_);
}

void PanelOnboardingRoot::cameOnScreen() {
  // The claim comes first because connectHooks() returns early for a root that does not own the
  // onboarding.
  services_.onboarding->lifetime().claim(hostID_);
  connectHooks();
}

void PanelOnboardingRoot::leftScreen() { services_.onboarding->lifetime().detach(hostID_); }

void PanelOnboardingRoot::connectHooks() {
  if (!owned()) return;
  OnboardingState& state = services_.onboarding->state();
  // The hooks capture the navigator's address and copies of the callbacks, not this root, so they
  // stay usable after the root is gone as long as the navigator lives.
  state.setRequestScreen([navigator = &services_.navigator](const OnboardingStep& step) {
    navigator->navigateForOnboarding(navigationStep(step));
  });
  // An empty callback counts as no open session.
  state.setSessionIsOpen([isOpen = services_.sessionIsOpen] { return isOpen && isOpen(); });
  state.setTourReporter(services_.reportTour);
  // Comes last, so that a presentation resumed here finds the hooks already set.
  state.resumePanelPresentation();
}

// Reduces a catalogue step to what the navigator needs: a gate of any kind other than none makes
// it gated, and having a settings section, whichever it is, makes it point at the settings.
OnboardingNavigationStep PanelOnboardingRoot::navigationStep(const OnboardingStep& step) {
  return {.screen = step.screen,
          .isGated = !step.gate.is(OnboardingGate::Kind::none),
          .importSubScreen = step.importSubScreen,
          .exportSubScreen = step.exportSubScreen,
          .pointsAtSettings = step.settingsSection.has_value(),
          .rendersInPrintEditor = step.rendersInPrintEditor};
}

// Turns the state's current values into events by comparing them with the last ones seen. If
// hubVisible() reads false, true, true over three calls, only the second counts as the hub
// appearing. The stored values are updated whether or not this root owns the onboarding, so a root
// that gains ownership later does not act on an old appearance.
void PanelOnboardingRoot::followState() {
  const bool hubVisible = services_.onboarding->state().hubVisible();
  const bool hubAppeared = hubVisible && !hubWasVisible_;
  hubWasVisible_ = hubVisible;
  const bool finaleVisible = services_.onboarding->state().finaleVisible();
  const bool finaleAppeared = finaleVisible && !finaleWasVisible_;
  finaleWasVisible_ = finaleVisible;
  const bool walking = services_.onboarding->state().activeBlock().has_value();
  const bool walkStarted = walking && !walkWasActive_;
  walkWasActive_ = walking;
  if (walkStarted && owned() && services_.demoMaterials) services_.demoMaterials->startDownloadIfNeeded();
  if ((hubAppeared || finaleAppeared) && owned()) {
    // The hub and the finale lie over the home screen: the settings close (a settings block's last
    // step ends there) and the panel goes home.
    services_.navigation.setPresentingSettings(false);
    // The check spares a panel already on the dashboard a second trip home.
    if (services_.navigation.currentState() != AppState::dashboard) services_.navigator.goHomeNow();
  }
  emit changed();
}

void PanelOnboardingRoot::followQueue() {
  const std::optional<std::string>& summary = services_.queue.completionSummary();
  // Only a summary that differs from the last one counts as a completion. The same text twice in a
  // row counts once, but text, none and the same text again count twice, because the empty value
  // is stored in between.
  const bool completed = summary && summary != lastCompletion_;
  lastCompletion_ = summary;
  if (completed && owned()) services_.onboarding->state().observeProcessingFinished();
}

void PanelOnboardingRoot::letsGo() {
  services_.onboarding->state().dismissOnboarding();
  services_.navigator.goHomeNow();
}

// Goes home even when no prompt was open to answer.
void PanelOnboardingRoot::backToOnboarding() {
  returnToPicker();
  services_.navigator.goHomeNow();
}

void PanelOnboardingRoot::startOfferedBlock() {
  if (owned()) services_.onboarding->state().startContinuePrompt();
}

QString PanelOnboardingRoot::offeredBlockTitle() const {
  const auto& offer = services_.onboarding->state().continuePrompt();
  return owned() && offer ? QString::fromStdString(offer->title) : QString();
}

// Answers at most one prompt per call: an open continue prompt is declined first, and the
// flow-done prompt is looked at only when there is none.
void PanelOnboardingRoot::returnToPicker() {
  OnboardingState& state = services_.onboarding->state();
  if (state.continuePrompt()) {
    state.declineContinue();
  } else if (state.flowDonePrompt()) {
    state.flowDonePickAnother();
  }
}

void PanelOnboardingRoot::skip() {
  if (owned()) services_.onboarding->state().dismissOnboarding();
}

void PanelOnboardingRoot::openHub() {
  // The welcome the user just left is the hub's own: the hub opens past it, at the flow picker.
  if (owned()) services_.onboarding->state().openPicker();
}

void PanelOnboardingRoot::registerClick() {
  // Asks for engaged() and not just owned(), so clicks made while the onboarding is not engaged
  // leave the step's progress alone.
  if (engaged()) services_.onboarding->state().stepProgress().registerClick();
}

void PanelOnboardingRoot::registerInteraction(OnboardingInteraction interaction) {
  if (owned()) services_.onboarding->state().observeInteraction(interaction);
}

void PanelOnboardingRoot::printEditorPresented(bool presented, bool printCreated) {
  if (!owned()) return;
  OnboardingState& state = services_.onboarding->state();
  if (!state.activeBlock()) return;
  if (presented) {
    state.observePrintEditorOpened();
  } else if (!printCreated) {
    state.rewindToPrintEditorInvite();
  }
}

void PanelOnboardingRoot::printCreated() {
  if (owned() && services_.onboarding->state().activeBlock()) services_.onboarding->state().observePrintCreated();
}

void PanelOnboardingRoot::editorControlFramesChanged(std::map<std::string, OnboardingRect> frames) {
  if (owned()) services_.onboarding->state().setEditorControlFrames(std::move(frames));
}

// Every path passes on or answers `done`: without demo audio or a way to reveal files it is called
// at once with false, and otherwise revealFiles receives it along with the files. An empty `done`
// is allowed on the first path.
void PanelOnboardingRoot::useDemoAudio(std::function<void(bool shown)> done) {
  const bool hasAudio = services_.demoMaterials && !services_.demoMaterials->inventory().importAudio.empty();
  if (!hasAudio || !services_.revealFiles) {
    if (done) done(false);
    return;
  }
  services_.revealFiles(services_.demoMaterials->inventory().importAudio, std::move(done));
}

void PanelOnboardingRoot::acceptSettingsPrompt() {
  if (owned()) services_.onboarding->state().acceptContinuePrompt();
}

bool PanelOnboardingRoot::showsSettingsPrompt() const {
  return owned() && services_.onboarding->state().continuePrompt().has_value();
}

QString PanelOnboardingRoot::settingsPromptTitle() const {
  const auto& offer = services_.onboarding->state().continuePrompt();
  // A block titled "Mixing" is offered as "Mixing?".
  return offer ? QString::fromStdString(offer->title) + QStringLiteral("?") : QString();
}

QString PanelOnboardingRoot::settingsPromptMessage() const {
  const auto& offer = services_.onboarding->state().continuePrompt();
  if (!offer) return {};
  // A one-minute block reads "1 minute", not "1 minutes".
  return offer->minutes == 1 ? QStringLiteral("Takes about 1 minute in Settings.")
                             : QStringLiteral("Takes about %1 minutes in Settings.").arg(offer->minutes);
}

QString PanelOnboardingRoot::settingsPromptIcon() const {
  const auto& offer = services_.onboarding->state().continuePrompt();
  return offer ? QString::fromStdString(offer->icon) : QString();
}

QString PanelOnboardingRoot::settingsPromptVideo() const {
  const auto& offer = services_.onboarding->state().continuePrompt();
  return offer ? QString::fromStdString(OnboardingCatalog::continuePromptClip(offer->id)) : QString();
}

// Being presented is not enough: the overlay shows only in the root that owns the onboarding, so
// two roots do not show it together.
bool PanelOnboardingRoot::presenterShown() const {
  const auto* presenter = services_.onboarding->presenterOverlay();
  return owned() && presenter != nullptr && presenter->presented();
}

bool PanelOnboardingRoot::presenterFull() const {
  const auto* presenter = services_.onboarding->presenterOverlay();
  return presenter != nullptr && presenter->style() == PresenterStyle::full;
}

QString PanelOnboardingRoot::presenterLabel() const {
  const auto* presenter = services_.onboarding->presenterOverlay();
  return presenter != nullptr ? QString::fromStdString(presenter->label()) : QString();
}

QUrl PanelOnboardingRoot::presenterSource() const {
  const auto* presenter = services_.onboarding->presenterOverlay();
  // An empty clip path gives an empty URL, since fromLocalFile() is meant for a real path.
  if (presenter == nullptr || presenter->clip().empty()) return {};
  return QUrl::fromLocalFile(QString::fromStdString(presenter->clip().string()));
}

QString PanelOnboardingRoot::finaleClip() {
  constexpr std::string_view clip = OnboardingCatalog::kFinaleClip;
  // The size is passed along because a string_view does not promise a terminating zero.
  return QString::fromUtf8(clip.data(), static_cast<qsizetype>(clip.size()));
}

QUrl PanelOnboardingRoot::presenterClipSource(const QString& videoName) const {
  // The panel's own presenter or the window of its own it presents through under X alike.
  const OnboardingPresenting* presenter = services_.onboarding->presenter();
  if (presenter == nullptr) return {};
  const std::optional<std::filesystem::path> clip = presenter->clipFile(videoName.toStdString());
  return clip ? QUrl::fromLocalFile(QString::fromStdString(clip->string())) : QUrl();
}

namespace {

std::vector<OnboardingRect> Rects(const QVariantList& rects) {
  std::vector<OnboardingRect> made;
  for (const QVariant& each : rects) {
    const QRectF rect = each.toRectF();
    // Drops rectangles whose width or height is zero or less, and values that do not convert to a
    // rectangle, which come out empty. A 0 by 40 entry is left out and a 10 by 40 one is kept.
    if (!rect.isEmpty()) made.push_back({rect.x(), rect.y(), rect.width(), rect.height()});
  }
  return made;
}

}  // namespace

// Only converts between Qt's types and the onboarding's; presenterCornerOrigin() makes the choice
// of corner.
QPointF PanelOnboardingRoot::presenterCorner(const QRectF& bounds, const QSizeF& size, double margin,
                                             const QVariantList& clear) const {
  const OnboardingPoint origin =
      presenterCornerOrigin({bounds.x(), bounds.y(), bounds.width(), bounds.height()},
                            {size.width(), size.height()}, margin, Rects(clear));
  return {origin.x, origin.y};
}

void PanelOnboardingRoot::keepPresenterClearOf(const QVariantList& screenRects) {
  OnboardingPresenting* presenter = services_.onboarding->presenter();
  // An empty list is passed on as well, so that the presenter learns when there is nothing left to
  // keep clear of.
  if (presenter != nullptr && owned()) presenter->keepClearOf(Rects(screenRects));
}

bool PanelOnboardingRoot::presenterHeld() const {
  const auto* presenter = services_.onboarding->presenterOverlay();
  return presenter != nullptr && presenter->holdsClips();
}

// Hands out the presentation's number, which presenterClipEnded() and presenterClipTime() take
// back to say which presentation they report on. Without an overlay it is 0.
int PanelOnboardingRoot::presenterPresentation() const {
  const auto* presenter = services_.onboarding->presenterOverlay();
  return presenter != nullptr ? static_cast<int>(presenter->presentation()) : 0;
}

void PanelOnboardingRoot::presenterClipEnded(int presentation) {
  auto* presenter = services_.onboarding->presenterOverlay();
  // The sign is checked before the cast, because -1 would become 18446744073709551615 as an
  // unsigned 64-bit number.
  if (presenter != nullptr && owned() && presentation >= 0) presenter->clipEnded(static_cast<std::uint64_t>(presentation));
}

void PanelOnboardingRoot::presenterClipTime(int presentation, double seconds) {
  auto* presenter = services_.onboarding->presenterOverlay();
  if (presenter != nullptr && owned() && presentation >= 0) {
    presenter->clipTime(static_cast<std::uint64_t>(presentation), seconds);
  }
}

bool PanelOnboardingRoot::owned() const { return services_.onboarding->lifetime().owns(hostID_); }
bool PanelOnboardingRoot::engaged() const { return owned() && services_.onboarding->state().onboardingEngaged(); }
bool PanelOnboardingRoot::hubVisible() const { return owned() && services_.onboarding->state().hubVisible(); }
bool PanelOnboardingRoot::finaleVisible() const { return owned() && services_.onboarding->state().finaleVisible(); }
bool PanelOnboardingRoot::walking() const { return owned() && services_.onboarding->state().activeBlock().has_value(); }
bool PanelOnboardingRoot::offersSkip() const {
  // An empty skipAllowed callback permits skipping, the opposite of sessionIsOpen, where an empty
  // one means no.
  const bool allowed = !services_.skipAllowed || services_.skipAllowed();
  return allowed && owned() && services_.onboarding->state().offersPanelSkip();
}

bool PanelOnboardingRoot::showsContinueDialog() const {
  const OnboardingState& state = services_.onboarding->state();
  // Either prompt opens the dialog, matching the two that returnToPicker() can answer.
  return owned() && (state.continuePrompt() || state.flowDonePrompt());
}

// Null means either that another host owns the onboarding or that no step is current; the step
// texts below become empty strings in both cases. The pointer is the state's own, so the callers
// read it at once and do not keep it.
const OnboardingStep* PanelOnboardingRoot::ownedStep() const {
  return owned() ? services_.onboarding->state().currentStep() : nullptr;
}

QString PanelOnboardingRoot::stepID() const {
  const auto* step = ownedStep();
  return step ? QString::fromStdString(step->id) : QString();
}

QString PanelOnboardingRoot::stepTitle() const {
  const auto* step = ownedStep();
  return step ? QString::fromStdString(step->title) : QString();
}

QString PanelOnboardingRoot::stepText() const {
  const auto* step = ownedStep();
  return step ? QString::fromStdString(step->text) : QString();
}

}  // namespace orvin2
