/*
 * Turns the panel's inputs into what the root view binds to. Each setter ignores an unchanged
 * value, stores a new one, announces the input and then calls recompute(), which also runs on
 * signals from the navigation and daemon objects. recompute() reads the inputs afresh, asks the
 * content and toolbar rules for the results, stores them and then signals the ones that differ.
 * The three connected objects are held through QPointer, so one that is deleted reads as null at
 * the next run.
 */
#include "Orvin2PanelUI/PanelShell/PanelRootModel.h"

#include <algorithm>

#include <QVariant>

#include <string>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/Controls/PanelHomeExit.h"
#include "Orvin2PanelUI/Navigation/PanelLayoutWidth.h"
#include "Orvin2PanelUI/PanelCore/DaemonPermissions.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"

namespace orvin2 {

namespace {

// The length is passed explicitly because a string_view need not end in a null character.
QString rootText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The link's status as the daemon object publishes it; no object counts as idle. A connection whose
// helper has not yet said whether it holds the permission still counts as starting: taking the
// handshake's false for a refusal would flash the Accessibility gate at every panel opening.
PanelDaemonStatus publishedStatus(const QObject* daemon) {
  if (daemon == nullptr) return PanelDaemonStatus::idle();
  // Properties are looked up by name, so the daemon can be any QObject. A missing or unrecognised
  // status falls through to idle at the end.
  const QString status = daemon->property("status").toString();
  if (status == QStringLiteral("connected")) {
    // An object without a trustKnown property gives an invalid QVariant and is believed at once.
    // With trustKnown false, the answer is starting whatever axTrusted says.
    const QVariant known = daemon->property("trustKnown");
    if (known.isValid() && !known.toBool()) return PanelDaemonStatus::starting();
    return PanelDaemonStatus::connected(daemon->property("axTrusted").toBool());
  }
  if (status == QStringLiteral("unavailable")) {
    return PanelDaemonStatus::unavailable(daemon->property("unavailableMessage").toString().toStdString());
  }
  if (status == QStringLiteral("starting")) return PanelDaemonStatus::starting();
  return PanelDaemonStatus::idle();
}

// Reverses codingKey(), the same mapping currentState() uses, so the view can pass back the name
// it was given. A state left out of this list is not found, and callers then use their fallback.
std::optional<AppState> stateNamed(const QString& name) {
  for (AppState state : {AppState::dashboard, AppState::organize, AppState::exportScreen, AppState::import,
                         AppState::processing}) {
    if (name == rootText(codingKey(state))) return state;
  }
  return std::nullopt;
}

}  // namespace

PanelRootModel::PanelRootModel(QObject* parent)
    : QObject(parent),
      theme_(new PanelTheme(this)),
      layoutWidth_(new PanelLayoutWidth(this)),
      homeExitObject_(new PanelHomeExit(this)) {
  // Fills the results from the default inputs: no navigation reads as the dashboard, and no daemon
  // as an idle link.
  recompute();
}

PanelRootModel::~PanelRootModel() = default;

QObject* PanelRootModel::navigation() const { return navigation_.data(); }

// Null both when nothing is set and when the object is of another type, so callers need one check
// for the two cases.
PanelNavigation* PanelRootModel::panelNavigation() const { return qobject_cast<PanelNavigation*>(navigation_.data()); }

void PanelRootModel::setNavigation(QObject* navigation) {
  if (navigation_ == navigation) return;
  // Drops every connection from the old object to this one, so it can no longer trigger
  // recompute(). If it was already deleted, the QPointer is null and Qt has removed the
  // connections itself.
  if (navigation_) disconnect(navigation_, nullptr, this, nullptr);
  navigation_ = navigation;
  if (PanelNavigation* panel = panelNavigation()) {
    // These are the navigation changes that lead to a new result. screenChangeMotion() has no
    // signal in this list, so its value is taken as it stands when one of these fires.
    for (auto signal : {&PanelNavigation::currentStateChanged, &PanelNavigation::importSubScreenChanged,
                        &PanelNavigation::exportSubScreenChanged, &PanelNavigation::isPresentingImportWizardChanged}) {
      connect(panel, signal, this, &PanelRootModel::recompute);
    }
  }
  emit navigationChanged();
  recompute();
}

QObject* PanelRootModel::navigator() const { return navigator_.data(); }

void PanelRootModel::setNavigator(QObject* navigator) {
  // The cast comes before the comparison, so an object of another type counts as null, and setting
  // one while no navigator is held changes nothing.
  auto* typed = qobject_cast<PanelNavigator*>(navigator);
  if (navigator_ == typed) return;
  navigator_ = typed;
  emit navigatorChanged();
  // No signal of the navigator is followed, but the home exit's callback holds a copy of the
  // pointer and must be rebuilt with the new one.
  recompute();
}

void PanelRootModel::setDaemon(QObject* daemon) {
  if (daemon_ == daemon) return;
  // Disconnecting a handle that was never connected does nothing, so the first call needs no
  // special case.
  disconnect(daemonStatusConnection_);
  disconnect(daemonTrustConnection_);
  disconnect(daemonTrustKnownConnection_);
  daemon_ = daemon;
  if (daemon != nullptr) {
    // The string form of connect is needed because the daemon's class is not known here. Names are
    // matched at run time, so recompute() has to remain a declared slot and a renamed signal would
    // still compile.
    daemonStatusConnection_ = connect(daemon, SIGNAL(statusChanged()), this, SLOT(recompute()));
    daemonTrustConnection_ = connect(daemon, SIGNAL(axTrustedChanged()), this, SLOT(recompute()));
    // This signal is optional. indexOfSignal() gives -1 when it is absent, and connecting anyway
    // would fail with a runtime warning.
    if (daemon->metaObject()->indexOfSignal("trustKnownChanged()") >= 0) {
      daemonTrustKnownConnection_ = connect(daemon, SIGNAL(trustKnownChanged()), this, SLOT(recompute()));
    }
  }
  emit daemonChanged();
  recompute();
}

// The setters share one order: compare, store, emit inputsChanged, recompute. A handler of
// inputsChanged that reads a result therefore still sees the previous one; the result's own signal
// tells when it is new.
#define ORVIN_ROOT_INPUT(setter, member)      \
  void PanelRootModel::setter(decltype(member) value) { \
    if (member == value) return;              \
    member = value;                           \
    emit inputsChanged();                     \
    recompute();                              \
  }
ORVIN_ROOT_INPUT(setMandatoryUpdate, mandatoryUpdate_)
ORVIN_ROOT_INPUT(setUpdateOffered, updateOffered_)
ORVIN_ROOT_INPUT(setOnboardingEngaged, onboardingEngaged_)
ORVIN_ROOT_INPUT(setHasRoutingSelection, hasRoutingSelection_)
ORVIN_ROOT_INPUT(setEditorTrackCount, editorTrackCount_)
#undef ORVIN_ROOT_INPUT

QObject* PanelRootModel::theme() const { return theme_; }
QObject* PanelRootModel::layoutWidth() const { return layoutWidth_; }
QObject* PanelRootModel::homeExitObject() const { return homeExitObject_; }

QString PanelRootModel::content() const {
  switch (content_) {
    case PanelContent::updateNotice:
      return QStringLiteral("updateNotice");
    case PanelContent::accessibilityGate:
      return QStringLiteral("accessibilityGate");
    case PanelContent::screens:
      break;
  }
  return QStringLiteral("screens");
}

QString PanelRootModel::currentState() const { return rootText(codingKey(state_)); }

QString PanelRootModel::workspaceColumnText() const { return rootText(workspaceColumn_.text); }

QString PanelRootModel::panelDisplayName() const { return rootText(PanelContentRules::kPanelDisplayName); }
QString PanelRootModel::gateSubject() const { return rootText(PanelContentRules::kGateSubject); }
QString PanelRootModel::gateExplanation() const { return rootText(DaemonPermissions::kGrantExplanation); }
QString PanelRootModel::gateButtonTitle() const { return rootText(DaemonPermissions::kShowTrustListTitle); }

QStringList PanelRootModel::gateSteps() const {
  QStringList steps;
  for (const std::string& step : DaemonPermissions::grantSteps(PanelContentRules::kGateSubject)) {
    steps << QString::fromStdString(step);
  }
  return steps;
}
QString PanelRootModel::reopenerMessage() const { return rootText(PanelContentRules::kReopenerMessage); }
QString PanelRootModel::openWorkspaceTitle() const { return rootText(PanelContentRules::kOpenWorkspace); }
QString PanelRootModel::settingsHelp() const { return rootText(PanelToolbarRules::kSettingsHelp); }
// A negative count is raised to 0 before the cast, since -1 as a size_t would become an enormous
// number of prints.
QString PanelRootModel::deletePrintsHelpFor(int selected) const {
  return QString::fromStdString(PanelToolbarRules::deletePrints(static_cast<std::size_t>(std::max(selected, 0))).help);
}

QString PanelRootModel::deletePrintsHelp() const { return QString::fromStdString(PanelToolbarRules::deletePrints(0).help); }

int PanelRootModel::stackingOrder(const QString& state) const {
  const std::optional<AppState> named = stateNamed(state);
  // An unknown name gets order 0. The layer is asked for without reduced motion because just its
  // stacking order is used here.
  return named ? PanelContentRules::screenLayer(*named, false).stackingOrder : 0;
}

QString PanelRootModel::transition(const QString& state, bool reduceMotion) const {
  const std::optional<AppState> named = stateNamed(state);
  if (!named) return QStringLiteral("fade");
  switch (PanelContentRules::screenLayer(*named, reduceMotion).transition) {
    case PanelContentRules::ScreenTransition::appearInPlaceFadeOut:
      return QStringLiteral("appearInPlaceFadeOut");
    case PanelContentRules::ScreenTransition::slideFromTrailingEdge:
      return QStringLiteral("slideFromTrailingEdge");
    case PanelContentRules::ScreenTransition::fade:
      break;
  }
  return QStringLiteral("fade");
}

void PanelRootModel::openSettings() {
  if (navigator_) navigator_->pressSettings();
}

void PanelRootModel::openWorkspace() {
  if (PanelNavigation* panel = panelNavigation()) panel->setPresentingImportWizard(true);
}

void PanelRootModel::recompute() {
  const PanelNavigation* panel = panelNavigation();
  const PanelContent content = PanelContentRules::content(mandatoryUpdate_, publishedStatus(daemon_.data()));
  // Without a navigation object the screen is the dashboard, changes are not animated and the
  // sub-screen inputs keep their defaults.
  const AppState state = panel != nullptr ? panel->currentState() : AppState::dashboard;
  const bool animates = panel != nullptr && panel->screenChangeMotion() == ScreenChangeMotion::structural;

  PanelToolbarRules::Inputs inputs;
  inputs.onboardingEngaged = onboardingEngaged_;
  inputs.currentState = state;
  if (panel != nullptr) {
    inputs.importSubScreen = panel->importSubScreen();
    inputs.exportSubScreen = panel->exportSubScreen();
  }
  inputs.hasRoutingSelection = hasRoutingSelection_;
  inputs.updateOffered = updateOffered_;
  const PanelToolbarRules::Items toolbar = PanelToolbarRules::items(inputs);
  const PanelContentRules::HomeExitOffer homeExit = PanelContentRules::homeExit(state, editorTrackCount_);
  const PanelContentRules::WorkspaceColumn column =
      PanelContentRules::workspaceColumn(state, panel != nullptr && panel->isPresentingImportWizard());

  // The comparisons must come before the assignments below, which overwrite the old results. The
  // signals wait until everything is stored, so a handler of one can read the other results and
  // find them from the same run. The flags are locals, so a handler that sets an input and
  // re-enters here does not alter what this run still has to emit.
  const bool contentChanged = content != content_;
  const bool stateChanged = state != state_;
  const bool motionChanged = animates != screenChangeAnimates_;
  const bool toolbarChanged = !(toolbar == toolbar_);
  const bool columnChanged = !(column == workspaceColumn_);
  content_ = content;
  state_ = state;
  screenChangeAnimates_ = animates;
  toolbar_ = toolbar;
  workspaceColumn_ = column;
  // Set on every run, without a comparison here, because it carries a callback as well as values.
  // The callback copies the QPointer rather than capturing this, and does nothing once the
  // navigator is gone.
  homeExitObject_->setValue(HomeExit{homeExit.isOffered, homeExit.needsConfirmation,
                                     static_cast<int>(homeExit.itemCount), [navigator = navigator_] {
                                       if (navigator) navigator->leaveToHome();
                                     }});
  // The this-> is required: the local flag of the same name hides the signal. The toolbar signal
  // below needs it for the same reason.
  if (contentChanged) emit this->contentChanged();
  if (motionChanged) emit screenChangeAnimatesChanged();
  if (stateChanged) emit screenChanged();
  if (toolbarChanged) emit this->toolbarChanged();
  if (columnChanged) emit workspaceColumnChanged();
}

}  // namespace orvin2
