/*
 * Answers the workflow window's questions from three sources: the navigation, the optional
 * services and a little state of its own (the width and the leave question). Requests to leave go
 * through setAskingHome(), which opens or closes the question and fixes the track count it states,
 * and confirmLeave() then runs onHome_. The Escape answers read the onboarding, the account gate,
 * the running work and the editor's selection afresh at each call.
 */
#include "Orvin2PanelUI/PanelShell/Sheets/PanelWorkflowSheet.h"

#include <QtGlobal>

#include <utility>

#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/Navigation/PanelContentRules.h"
#include "Orvin2PanelUI/Controls/PanelHomeExit.h"
#include "Orvin2PanelUI/Navigation/PanelLayoutWidth.h"
#include "Orvin2PanelUI/PanelCore/OnboardingControl.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"

namespace orvin2 {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Calling an empty std::function throws, so the test before the call is what lets a service be
// left out; run() does the same for actions.
bool ask(const std::function<bool()>& question) { return question && question(); }

void run(const std::function<void()>& action) {
  if (action) action();
}

}  // namespace

PanelWorkflowSheet::PanelWorkflowSheet(PanelNavigation& navigation, Services services,
                                       std::function<void()> onHome, QObject* parent)
    : QObject(parent),
      navigation_(navigation),
      services_(std::move(services)),
      onHome_(std::move(onHome)),
      layoutWidth_(new PanelLayoutWidth(PanelLayoutWidth::Changes::everyAnimated, this)),
      homeExit_(new PanelHomeExit(this)) {
  connect(&navigation_, &PanelNavigation::isPresentingSettingsChanged, this,
          &PanelWorkflowSheet::showsSettingsChanged);
  // An editor that tells of its track changes keeps the count the home button states current.
  if (services_.engine != nullptr && services_.engine->metaObject()->indexOfSignal("tracksChanged()") >= 0) {
    // The engine is known only as a QObject, so the connection goes by signature text. That form
    // needs refreshHomeExit() to be declared a slot.
    connect(services_.engine, SIGNAL(tracksChanged()), this, SLOT(refreshHomeExit()));
  }
  connect(&navigation_, &PanelNavigation::currentStateChanged, this, &PanelWorkflowSheet::titleChanged);
  // Gives the home button its first value, which an engine without tracksChanged() would otherwise
  // never prompt.
  refreshHomeExit();
}

PanelWorkflowSheet::~PanelWorkflowSheet() = default;

QString PanelWorkflowSheet::title() const {
  // The reopener's title names the workspace of either state.
  const AppState state = navigation_.currentState() == AppState::organize ? AppState::organize : AppState::import;
  return text(PanelContentRules::workspaceColumn(state, false).text);
}

QString PanelWorkflowSheet::leaveTitle() const { return text(PanelContentRules::kLeaveEditorTitle); }

QString PanelWorkflowSheet::leaveItemNoun() const { return text(PanelContentRules::kTrackNoun); }

QString PanelWorkflowSheet::leaveMessage() const { return text(PanelContentRules::kLeaveEditorMessage); }

QObject* PanelWorkflowSheet::layoutWidthObject() const { return layoutWidth_; }

QObject* PanelWorkflowSheet::homeExitObject() const { return homeExit_; }

void PanelWorkflowSheet::refreshHomeExit() {
  const int tracks = services_.trackCount ? services_.trackCount() : 0;
  // The whole value is replaced each time. Its action runs onHome_ directly and leaves
  // isAskingHome_ alone, since this path does not use the sheet's own question.
  homeExit_->setValue(HomeExit{true, true, tracks, [this] { run(onHome_); }});
}

bool PanelWorkflowSheet::showsSettings() const { return navigation_.isPresentingSettings(); }

// Uses the count fixed when the question was put, so the button and the question agree even if the
// tracks change meanwhile.
QString PanelWorkflowSheet::leaveButtonTitle() const {
  return QString::fromStdString(PanelContentRules::leaveLabel(leaveItemCount_, PanelContentRules::kTrackNoun));
}

void PanelWorkflowSheet::setWidth(int width) {
  // Widths out of range are ignored, not clamped: 600 and 1280 are taken, while 599 or 1281 leaves
  // the width as it was.
  if (width < kMinimumWidth || width > kWidth || width == width_) return;
  width_ = width;
  emit widthChanged();
}

void PanelWorkflowSheet::classify(double width) { layoutWidth_->setWidth(width); }

void PanelWorkflowSheet::askHomeConfirmation() { setAskingHome(true); }

// The question is closed first, so it no longer stands when the way home runs.
void PanelWorkflowSheet::confirmLeave() {
  setAskingHome(false);
  run(onHome_);
}

void PanelWorkflowSheet::leaveFromAccountGate() {
  // An engaged onboarding takes over the leaving here: onHome_ is not run by this sheet, only the
  // question is closed.
  if (services_.onboarding != nullptr && services_.onboarding->isEngaged()) {
    setAskingHome(false);
    services_.onboarding->backToFlowPicker();
    return;
  }
  confirmLeave();
}

void PanelWorkflowSheet::keepEditing() { setAskingHome(false); }

void PanelWorkflowSheet::exitCommand() {
  if (services_.onboarding != nullptr && services_.onboarding->isEngaged()) services_.onboarding->dismiss();
}

// The request lives in the navigation, whose change signal comes back out as
// showsSettingsChanged().
void PanelWorkflowSheet::dismissSettings() { navigation_.setPresentingSettings(false); }

// Closing keeps the last count, so the texts do not change as the question goes away. Asking again
// while it is open emits only for a new count: asked at 2 tracks and again at 3, it emits twice;
// asked twice at 2, once.
void PanelWorkflowSheet::setAskingHome(bool asking) {
  // The count is the editor's at the moment the question is put.
  const int count = asking ? (services_.trackCount ? services_.trackCount() : 0) : leaveItemCount_;
  if (isAskingHome_ == asking && leaveItemCount_ == count) return;
  isAskingHome_ = asking;
  leaveItemCount_ = count;
  emit isAskingHomeChanged();
}

bool PanelWorkflowSheet::isAskingForAccount() const { return ask(services_.isAskingForAccount); }

bool PanelWorkflowSheet::acceptsEscape() const {
  return services_.onboarding == nullptr || !services_.onboarding->isEngaged();
}

bool PanelWorkflowSheet::isBusy() const {
  // Stops at the first yes. A queue that is null or already gone counts as idle.
  return ask(services_.isOpeningSession) || ask(services_.isRecognizing) || ask(services_.isDiscoveringRoutes) ||
         ask(services_.isLoadingPlacementAnchors) || (services_.queue != nullptr && services_.queue->isProcessing());
}

bool PanelWorkflowSheet::hasSelection() const {
  // The account gate covers the editor, so a selection beneath it does not count; nor does one
  // outside the editor step.
  if (isAskingForAccount()) return false;
  if (navigation_.importSubScreen() != ImportScreens::editor) return false;
  return ask(services_.hasTimeSelection);
}

void PanelWorkflowSheet::clearSelection() { run(services_.clearTimeSelection); }

void PanelWorkflowSheet::askHome() {
  // Under the account gate the leave question is not opened; the gate's own action runs instead,
  // or nothing if none was given.
  if (isAskingForAccount()) {
    run(services_.leaveAccountGate);
    return;
  }
  setAskingHome(true);
}

}  // namespace orvin2
