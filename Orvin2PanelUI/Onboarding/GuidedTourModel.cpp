/*
 * Turns the walkthrough's current step into what one surface draws: spotlight, dimming, card
 * position, button titles and readiness row. The getters read the walk, the measured frames and
 * the overlay inputs afresh, most of the geometry through layout(), which caches nothing. Changes
 * to these sources end in changed(), which tells the view to read again and also runs
 * followReadiness() and followTarget(). User actions go the other way, to the walk, the panel link
 * or the readiness object, and come back as changes.
 */
#include "Orvin2PanelUI/Onboarding/GuidedTourModel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Orvin2PanelUI/Onboarding/DemoMaterials.h"
#include "Orvin2PanelUI/Onboarding/OnboardingAnchorRegistry.h"
#include "Orvin2PanelUI/Onboarding/OnboardingHighlightGeometry.h"
#include "Orvin2PanelUI/Onboarding/OnboardingLayout.h"
#include "Orvin2PanelUI/Onboarding/OnboardingPanelLink.h"
#include "Orvin2PanelUI/Onboarding/OnboardingReadiness.h"
#include "Orvin2PanelUI/Onboarding/OnboardingState.h"
#include "Orvin2PanelUI/Onboarding/OnboardingTuning.h"
#include "Orvin2PanelUI/Onboarding/OnboardingViewValues.h"
#include "Orvin2PanelUI/Onboarding/PanelOnboarding.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Logging/Logger.h"

namespace orvin2 {

namespace {

using Anchor = OnboardingAnchorID;
using GateKind = OnboardingGate::Kind;

const platform::Logger& TourLog() {
  static const platform::Logger logger("com.varda.Orvin2", "onboarding");
  return logger;
}

// How long a step's view may take to come on screen before its absence is logged.
constexpr std::chrono::milliseconds kMissingTargetGrace{1500};

// The card is measured again only past half a point.
constexpr double kCardHeightTolerance = 0.5;

}  // namespace

// One layout of the current step on this surface.
struct GuidedTourModel::Layout {
  // The other fields mean something only when this is true. It also guarantees that step() and
  // state() are not null, which callers of layout() rely on when they dereference them.
  bool shown = false;
  // The spotlight clipped for this overlay; none when the step has no usable frame to point at.
  std::optional<OnboardingRect> hole;
  // Present only together with `hole`, from which it is computed.
  std::optional<OnboardingHighlightGeometry> geometry;
  OnboardingRect cardArea;
  OnboardingPoint cardCenter;
  OnboardingSize cardSize;
};

// The readiness object gets a function rather than a pointer to the walk, so it sees the current
// one after setOnboarding() has swapped it.
GuidedTourModel::GuidedTourModel(QObject* parent)
    : QObject(parent), readiness_(new OnboardingReadiness([this] { return state(); }, this)) {
  connect(readiness_, &OnboardingReadiness::changed, this, &GuidedTourModel::changed);
  // Whatever changes what the card shows may start, stop or reset the readiness row.
  connect(this, &GuidedTourModel::changed, this, &GuidedTourModel::followReadiness);
  connect(this, &GuidedTourModel::changed, this, &GuidedTourModel::followTarget);
  missingTargetCheck_.setSingleShot(true);
  missingTargetCheck_.setInterval(kMissingTargetGrace);
  connect(&missingTargetCheck_, &QTimer::timeout, this, &GuidedTourModel::checkMissingTarget);
}

// True when the user is asked to act on a view that has no spotlight here. Steps with no gate are
// left out, because their primary button still leads on.
bool GuidedTourModel::waitsForMissingTarget(const Layout& shape) const {
  const OnboardingStep* current = step();
  return shape.shown && !shape.geometry && current != nullptr && current->anchor && !current->gate.is(GateKind::none);
}

void GuidedTourModel::followTarget() {
  const OnboardingStep* current = step();
  // The surface's scroll followers bring the step's view into sight.
  if (anchors_) {
    // Runs without a step too: the empty id and anchor tell the registry to stop following the
    // last one.
    anchors_->followTour(current != nullptr ? QString::fromStdString(current->id) : QString(),
                         current != nullptr ? current->anchor : std::nullopt, clock_);
  }
  if (current == nullptr || !current->anchor) return;
  const Layout shape = layout();
  const QString id = QString::fromStdString(current->id);
  // A view still missing once the screen had time to come is a fault of the screen the step points
  // at: logged once per step.
  if (waitsForMissingTarget(shape) && id != missingTargetLogged_ && !missingTargetCheck_.isActive()) {
    missingTargetCheck_.start();
  }
}

// Judges the step and layout as they are now, not as they were when the timer started, so a view
// that has appeared in the meantime logs nothing.
void GuidedTourModel::checkMissingTarget() {
  const OnboardingStep* current = step();
  if (current == nullptr || !waitsForMissingTarget(layout())) return;
  const QString id = QString::fromStdString(current->id);
  if (id == missingTargetLogged_) return;
  missingTargetLogged_ = id;
  TourLog().error("tour step {} waits for {}, which is not on screen in the {} surface; nothing is dimmed", current->id,
                  platform::rawValue(*current->anchor), host_.toStdString());
}

// The observers registered with the walk and the demo material capture `this`, so they must be
// removed before the object goes.
GuidedTourModel::~GuidedTourModel() {
  if (anchors_) anchors_->followTour({}, std::nullopt, nullptr);
  if (OnboardingState* walk = state()) walk->unobserve(observation_);
  if (demo_) demo_->unobserve(demoObservation_);
}

// Called by the walk on its changes, not just on a new step, so the id is compared before the note
// is dropped.
void GuidedTourModel::followStep() {
  // The demo-material note speaks of the step it was given on.
  const QString current = stepID();
  if (current != noteStep_) demoMaterialNote_.clear();
  noteStep_ = current;
  emit changed();
}

// Moves the subscription when the link offers another demo material object. The shared pointer
// keeps the old one alive until its observer is removed, and the id is valid only for the object
// that gave it.
void GuidedTourModel::followDemoMaterials() {
  std::shared_ptr<DemoMaterials> demo = link() ? link()->demoMaterials() : nullptr;
  if (demo == demo_) return;
  if (demo_) demo_->unobserve(demoObservation_);
  demo_ = std::move(demo);
  if (demo_) demoObservation_ = demo_->observe([this] { emit changed(); });
}

QObject* GuidedTourModel::onboarding() const { return onboardingObject_; }

void GuidedTourModel::setOnboarding(QObject* onboarding) {
  // An object that is not a panel link counts as none, and the model is then left without a walk.
  auto* root = dynamic_cast<OnboardingPanelLink*>(onboarding);
  if (root == onboarding_) return;
  // Must run before the link is replaced below, while state() still answers for the old walk that
  // issued this id.
  if (OnboardingState* walk = state()) walk->unobserve(observation_);
  onboardingObject_ = root != nullptr ? onboarding : nullptr;
  onboarding_ = root;
  readiness_->setProTools(root != nullptr ? root->proTools() : OnboardingProTools{});
  if (OnboardingState* walk = state()) observation_ = walk->observe([this] { followStep(); });
  followDemoMaterials();
  emit inputsChanged();
  emit changed();
}

// Passes null whenever the card is hidden, so the readiness row follows what the user can see and
// not merely the walk's position. A step exists only with an active block, which makes the
// dereference of activeBlock() valid.
void GuidedTourModel::followReadiness() {
  readiness_->setInputs(demo_, clock_);
  const OnboardingStep* shown = showsCard() ? step() : nullptr;
  readiness_->follow(shown, shown != nullptr ? state()->activeBlock()->id : std::string());
}

QObject* GuidedTourModel::registry() const { return anchors_; }

void GuidedTourModel::setRegistry(QObject* registry) {
  auto* frames = qobject_cast<OnboardingAnchorRegistry*>(registry);
  if (frames == anchors_) return;
  if (anchors_) {
    disconnect(anchors_, nullptr, this, nullptr);
    // The old registry is told to let go of the step; the new one receives it when changed() below
    // runs followTarget().
    anchors_->followTour({}, std::nullopt, nullptr);
  }
  anchors_ = frames;
  if (anchors_) connect(anchors_, &OnboardingAnchorRegistry::framesChanged, this, &GuidedTourModel::changed);
  emit inputsChanged();
  emit changed();
}

QObject* GuidedTourModel::clock() const { return clock_; }

void GuidedTourModel::setClock(QObject* clock) {
  auto* control = qobject_cast<ControlClock*>(clock);
  if (control == clock_) return;
  clock_ = control;
  emit inputsChanged();
  emit changed();
}

void GuidedTourModel::setHost(const QString& host) {
  if (host == host_) return;
  host_ = host;
  emit inputsChanged();
  emit changed();
}

// Common path of the numeric inputs: an unchanged value emits nothing, which stops a binding from
// setting off needless layouts.
void GuidedTourModel::setInput(double& field, double value) {
  if (field == value) return;
  field = value;
  emit inputsChanged();
  emit changed();
}

// The height feeds the card's placement, and the placed card is measured again, so tiny
// differences could keep the two chasing each other. From 120, a height of 120.5 is ignored and
// 120.6 is taken.
void GuidedTourModel::setCardHeight(double value) {
  if (std::abs(value - cardHeight_) <= kCardHeightTolerance) return;
  setInput(cardHeight_, value);
}

// Null without a link, and also when the link is there but not owned(); callers have to check
// either way.
OnboardingState* GuidedTourModel::state() const {
  return link() && link()->owned() ? &link()->onboarding().state() : nullptr;
}

// Without an active block there is no step, whatever currentStep() would answer, so the getters
// fall back to empty values.
const OnboardingStep* GuidedTourModel::step() const {
  const OnboardingState* walk = state();
  return walk != nullptr && walk->activeBlock() ? walk->currentStep() : nullptr;
}

std::optional<OnboardingRect> GuidedTourModel::localAnchorRect(OnboardingAnchorID anchor) const {
  if (!anchors_) return std::nullopt;
  const auto found = anchors_->frames().find(anchor);
  if (found == anchors_->frames().end() || !OnboardingLayout::isFinite(found->second)) return std::nullopt;
  // Moves the frame into the overlay's own coordinates: an anchor at x 300 under an overlay
  // starting at x 40 lands at 260.
  return found->second.translated(-overlayX_, -overlayY_);
}

// Works in order: decide whether the step belongs here, find the spotlight, then place the card
// around it. The early returns hand back a Layout with shown false.
GuidedTourModel::Layout GuidedTourModel::layout() const {
  Layout result;
  const OnboardingStep* current = step();
  const double w = overlayWidth_;
  const double h = overlayHeight_;
  // Sizes that are not finite or are below the minimum occur while a surface is still being laid
  // out; nothing is placed against them.
  if (current == nullptr || !std::isfinite(w) || !std::isfinite(h) || w < kMinimumWidth || h < kMinimumHeight) {
    return result;
  }
  // The print editor wins when a step names both it and a settings section, so a step belongs to
  // exactly one host.
  const QString stepHost = current->rendersInPrintEditor ? QStringLiteral("printEditor")
                           : current->settingsSection  ? QStringLiteral("settings")
                                                       : QStringLiteral("main");
  if (stepHost != host_) return result;
  result.shown = true;

  OnboardingMeasuredFrames frames;
  if (anchors_) frames.anchors = anchors_->frames();
  frames.editorControls = state()->editorControlFrames();
  frames.overlayOrigin = {overlayX_, overlayY_};
  frames.zoneInset = kZoneInset;
  const OnboardingRect bounds{0, 0, w, h};
  if (const auto spotlight = OnboardingHighlightGeometry::spotlightRect(current->anchor, frames)) {
    // Sanitizing may reject the rectangle altogether; the step is then shown without a spotlight
    // instead of with a broken one.
    result.hole = OnboardingLayout::sanitizedSpotlight(*spotlight, bounds);
    if (result.hole) result.geometry = OnboardingHighlightGeometry::highlight(current->anchor, *result.hole, frames);
  }
  // The card area takes account of the wizard's footer where that is measured. A top inset that is
  // negative or not finite counts as 0.
  result.cardArea = OnboardingLayout::cardBounds(bounds, localAnchorRect(Anchor::wizardFooter),
                                                 std::isfinite(topInset_) && topInset_ > 0 ? topInset_ : 0);
  OnboardingLayout::CardPlacement placement{.area = result.cardArea,
                                            .hole = result.hole,
                                            .showsPTStatus = current->showsPTStatus,
                                            .column = std::nullopt,
                                            .anchor = current->anchor,
                                            .measuredHeight = cardHeight_};
  // For these two anchors the placement also gets the column they belong to; it stays empty while
  // that column has not been measured.
  if (current->anchor == Anchor::organizePTStatus) {
    placement.column = localAnchorRect(Anchor::startOrganizeColumn);
  } else if (current->anchor == Anchor::exportPTStatus) {
    placement.column = localAnchorRect(Anchor::startExportColumn);
  }
  result.cardSize = OnboardingLayout::cardSize(placement);
  result.cardCenter = OnboardingLayout::cardCenter(placement);
  return result;
}

bool GuidedTourModel::shown() const { return layout().shown; }

QString GuidedTourModel::stepID() const {
  const OnboardingStep* current = step();
  return current != nullptr ? QString::fromStdString(current->id) : QString();
}

// The order of the checks matters: the cases that must leave the window clickable come first and
// return 0, and full dimming is what remains.
double GuidedTourModel::dimOpacity() const {
  const Layout shape = layout();
  if (!shape.shown) return 0;
  // A step that waits for the user to do something with its view while that view is not on screen:
  // a veil over everything would leave no way on but Back. The window stays usable (followTarget
  // logs a view that stays missing).
  if (waitsForMissingTarget(shape)) return 0;
  if (step()->leavesUIOpen) return 0;
  // A step that waits for a section picked in the settings sidebar and has no spotlight to leave
  // open: a veil over everything would take the very click the card asks for.
  if (!shape.geometry && step()->gate.is(GateKind::settingsPane)) return 0;
  // With the card hidden, a light veil still sets off the spotlight; without a spotlight nothing
  // would explain the veil, so there is none.
  if (step()->hidesCard) return shape.geometry ? kLightDimming : 0;
  return kDimming;
}

// A list of one cutout or none, from the same geometry that highlight() uses, so hole and outline
// match.
QVariantList GuidedTourModel::cutouts() const {
  const Layout shape = layout();
  if (!shape.shown || !shape.geometry) return {};
  return {onboardingCutoutMap(shape.geometry->cutout)};
}

QVariantMap GuidedTourModel::highlight() const {
  const Layout shape = layout();
  if (!shape.shown || !shape.geometry) return {};
  QVariantList zones;
  for (const auto& zone : shape.geometry->zones) zones.push_back(onboardingZoneMap(zone));
  return {{"cutout", onboardingCutoutMap(shape.geometry->cutout)}, {"zones", zones}};
}

// Every gesture other than select is reported as a click.
QString GuidedTourModel::demoGesture() const {
  const OnboardingStep* current = step();
  if (current == nullptr) return {};
  return OnboardingTuning::demoGesture(*current) == OnboardingDemoGesture::select ? QStringLiteral("select")
                                                                                  : QStringLiteral("click");
}

QString GuidedTourModel::narrationClip() const {
  const OnboardingStep* current = step();
  return current != nullptr && current->audioName ? QString::fromStdString(*current->audioName) : QString();
}

// The arrow stands in for the spotlight when the settings button has no usable measured frame;
// once the button is measured, the arrow goes.
bool GuidedTourModel::showsArrow() const {
  const Layout shape = layout();
  return shape.shown && step()->anchor == Anchor::chromeSettingsButton &&
         !localAnchorRect(Anchor::chromeSettingsButton);
}

// An area under 180 by 120 hides the card, so 400 by 100 shows none. Dimming and spotlight do not
// depend on this check and may stay.
bool GuidedTourModel::showsCard() const {
  const Layout shape = layout();
  return shape.shown && !step()->hidesCard && shape.cardArea.absWidth() >= 180 && shape.cardArea.absHeight() >= 120;
}

// Converts the centre that the placement gives into a left edge: centre 300 and width 360 give
// 120.
double GuidedTourModel::cardX() const {
  const Layout shape = layout();
  return shape.cardCenter.x - shape.cardSize.width / 2;
}

double GuidedTourModel::cardY() const {
  const Layout shape = layout();
  return shape.cardCenter.y - shape.cardSize.height / 2;
}

double GuidedTourModel::cardWidth() const { return layout().cardSize.width; }

QString GuidedTourModel::title() const {
  const OnboardingStep* current = step();
  return current != nullptr ? QString::fromStdString(current->title) : QString();
}

QString GuidedTourModel::text() const {
  const OnboardingStep* current = step();
  return current != nullptr ? QString::fromStdString(current->text) : QString();
}

int GuidedTourModel::stepIndex() const {
  const OnboardingState* walk = state();
  return walk != nullptr ? walk->stepIndex() : 0;
}

int GuidedTourModel::stepCount() const {
  const OnboardingState* walk = state();
  return walk != nullptr && walk->activeBlock() ? static_cast<int>(walk->activeBlock()->steps.size()) : 0;
}

// The first step has nothing before it, so the label there names the list of flows instead;
// backHelp() follows the same test.
QString GuidedTourModel::backTitle() const { return stepIndex() > 0 ? QStringLiteral("Back") : QStringLiteral("All flows"); }

QString GuidedTourModel::backHelp() const {
  return stepIndex() > 0 ? QStringLiteral("Back one step") : QStringLiteral("Back to all flows");
}

// Offered for the two settings gates, while showsPrimary() covers steps without a gate. For
// another kind of gate both are false, and the card has neither button.
bool GuidedTourModel::showsSkipStep() const {
  const OnboardingStep* current = step();
  return current != nullptr &&
         (current->gate.is(GateKind::settingsPane) || current->gate.is(GateKind::settingsOpened));
}

bool GuidedTourModel::showsPrimary() const {
  const OnboardingStep* current = step();
  return current != nullptr && current->gate.is(GateKind::none);
}

// The index counts from 0, so in a block of five steps index 4 reads "Finish". Without a block the
// count is 0 and the title stays "Continue".
QString GuidedTourModel::primaryTitle() const {
  return stepIndex() == stepCount() - 1 ? QStringLiteral("Finish") : QStringLiteral("Continue");
}

bool GuidedTourModel::primaryReady() const {
  const OnboardingStep* current = step();
  if (current == nullptr) return false;
  const OnboardingStepProgress::Snapshot& progress = state()->stepProgress().snapshot();
  // A step with an app event counts those interactions, the others count clicks.
  const int count = current->appEvent ? progress.interactions : progress.clicks;
  // At least one action is needed even if the step requires 0, and two clicks satisfy a step in
  // any case: with 3 interactions required, 1 interaction and 2 clicks are enough.
  const bool satisfied = count >= std::max(1, current->interactionsRequired) || progress.clicks >= 2;
  // A Pro Tools check step also waits for an open session.
  return progress.videoDone && satisfied && (!current->showsPTStatus || readiness_->session().has_value());
}

// Adds 1 because the index starts at 0: the first of five steps reads "Onboarding step 1 of 5".
QString GuidedTourModel::accessibleName() const {
  return QStringLiteral("Onboarding step %1 of %2").arg(stepIndex() + 1).arg(stepCount());
}

// Changes nothing in this model directly; the walk notifies followStep(), which refreshes the
// view.
void GuidedTourModel::next() {
  if (OnboardingState* walk = state()) walk->next();
}

void GuidedTourModel::back() {
  if (OnboardingState* walk = state()) walk->back();
}

// Besides deciding visibility, this guarantees that demo_ is set and that importAudio has a first
// element, which useDemoAudio() relies on.
bool GuidedTourModel::showsDemoMaterial() const {
  const OnboardingStep* current = showsCard() ? step() : nullptr;
  return current != nullptr && current->offersDemoMaterial && demo_ &&
         demo_->state().phase == DemoMaterials::Phase::ready && !demo_->inventory().importAudio.empty();
}

// The stored note is kept but hidden while the offer itself is not shown.
QString GuidedTourModel::demoMaterialNote() const {
  return showsDemoMaterial() ? demoMaterialNote_ : QString();
}

void GuidedTourModel::useDemoAudio() {
  if (!showsDemoMaterial()) return;
  // Step and folder are captured now, because both the walk and the inventory may have changed by
  // the time the answer comes.
  const QString stepAsked = stepID();
  const QString folder = QString::fromStdString(demo_->inventory().importAudio.front().parent_path().string());
  link()->useDemoAudio([self = QPointer<GuidedTourModel>(this), stepAsked, folder](bool shown) {
    // The answer may arrive after the model is gone or the user has moved on; in both cases it is
    // dropped, so a note cannot appear on a step it does not concern.
    if (!self || self->stepID() != stepAsked) return;
    // Ties the note to this step, so that the next followStep() for the same step does not clear
    // it.
    self->noteStep_ = stepAsked;
    self->demoMaterialNote_ =
        shown ? QString() : QStringLiteral("%1 \u201c%2\u201d.").arg(QString::fromUtf8(kDemoMaterialUnshown), folder);
    emit self->changed();
  });
}

bool GuidedTourModel::showsReadiness() const {
  const OnboardingStep* current = showsCard() ? step() : nullptr;
  return current != nullptr && current->showsPTStatus;
}

QString GuidedTourModel::readinessMode() const {
  // There is no default case, so a compiler that checks enum switches can point out a newly added
  // mode; status doubles as the answer after the switch.
  switch (readiness_->mode()) {
    case OnboardingReadiness::Mode::notice:
      return QStringLiteral("notice");
    case OnboardingReadiness::Mode::autopilot:
      return QStringLiteral("autopilot");
    case OnboardingReadiness::Mode::status:
      break;
  }
  return QStringLiteral("status");
}

QString GuidedTourModel::readinessStatus() const {
  switch (readiness_->statusLine()) {
    case OnboardingReadiness::StatusLine::connected:
      return QStringLiteral("connected");
    case OnboardingReadiness::StatusLine::checking:
      return QStringLiteral("checking");
    case OnboardingReadiness::StatusLine::problem:
      break;
  }
  return QStringLiteral("problem");
}

QString GuidedTourModel::readinessStatusText() const { return readiness_->statusText(); }

// The map keys are the names the view reads, so renaming one here means renaming it there as well.
QVariantList GuidedTourModel::readinessRows() const {
  QVariantList rows;
  for (const OnboardingReadiness::ProgressRow& row : readiness_->progressRows()) {
    rows.append(QVariantMap{{"done", row.done}, {"active", row.active}, {"label", row.label}});
  }
  return rows;
}

QString GuidedTourModel::noticeTitle() { return QString::fromUtf8(OnboardingReadiness::kNoticeTitle); }

QStringList GuidedTourModel::noticePlan() {
  QStringList plan;
  for (const char* line : OnboardingReadiness::kPlan) plan << QString::fromUtf8(line);
  return plan;
}

QString GuidedTourModel::noticeFootnote() { return QString::fromUtf8(OnboardingReadiness::kNoticeFootnote); }
QString GuidedTourModel::ownSessionTitle() { return QString::fromUtf8(OnboardingReadiness::kOwnSessionTitle); }
QString GuidedTourModel::prepareDemoTitle() { return QString::fromUtf8(OnboardingReadiness::kPrepareDemoTitle); }

// Only passed on: the new mode comes back through the readiness object's changed(), which the
// constructor links to this model's.
void GuidedTourModel::useOwnSession() { readiness_->useOwnSession(); }

void GuidedTourModel::prepareDemoSession() { readiness_->prepareDemoSession(); }

}  // namespace orvin2
