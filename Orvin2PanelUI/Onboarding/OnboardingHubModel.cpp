/*
 * Drives the walkthrough's hub: a timed welcome, then a picker whose columns are introduced one
 * after another by an intro clip before they can all be chosen. The shared onboarding state holds
 * the phase and whether the intro was seen; this model observes it in followState() and starts the
 * picker from there or from appeared(). The intro's time, from the clip or from a timer, passes
 * through publishIntroTime() and decides which columns are shown. Columns, cut-outs, dimming and
 * cursor demo are recomputed from the anchor frames and that time at every read, so changes need
 * just the changed() signal.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingHubModel.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Orvin2PanelUI/Onboarding/OnboardingAnchorRegistry.h"
#include "Orvin2PanelUI/Onboarding/OnboardingCatalog.h"
#include "Orvin2PanelUI/Onboarding/OnboardingHighlightGeometry.h"
#include "Orvin2PanelUI/Onboarding/OnboardingLayout.h"
#include "Orvin2PanelUI/Onboarding/OnboardingPanelLink.h"
#include "Orvin2PanelUI/Onboarding/OnboardingState.h"
#include "Orvin2PanelUI/Onboarding/OnboardingViewValues.h"
#include "Orvin2PanelUI/Onboarding/PanelOnboarding.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace orvin2 {

namespace {

using Anchor = OnboardingAnchorID;

// `blockID` has to equal the catalog's id exactly, because the lookup is case-sensitive and
// targets() skips a column whose block is not found.
struct FlowAnchor {
  Anchor anchor;
  const char* blockID;
};
// The home screen's three workflow columns, in the picker's order.
constexpr std::array<FlowAnchor, 3> kFlowAnchors{{
    {Anchor::startImportColumn, "import"},
    {Anchor::startOrganizeColumn, "organize"},
    {Anchor::startExportColumn, "export"},
}};

// The parts of a column the demo cursor visits, in order.
std::vector<Anchor> ChildZones(Anchor column) {
  // The same parts in the same order as the tour's zones for these anchors. The hub uses their
  // frames as measured, whereas highlight() grows them by the zone inset.
  switch (column) {
    case Anchor::startImportColumn: return {Anchor::workflowDropZone};
    case Anchor::startOrganizeColumn: return {Anchor::organizePTStatus, Anchor::organizeOpenSession};
    case Anchor::startExportColumn: return {Anchor::exportPTStatus, Anchor::exportOpenSession};
    default: return {};
  }
}

// The intro reveals every column at this time into it.
constexpr double kRevealTime = 39;
// Below this size the stage shows no column.
constexpr double kMinimumStageWidth = 280;
constexpr double kMinimumStageHeight = 180;
constexpr double kHeaderStageWidth = 700;
// Added on all four sides of a column and also passed to make() as the inset, so the corner radius
// grows with the rectangle.
constexpr double kColumnMargin = 8;

// The length is passed along because a string_view need not end in a null character.
QString FromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// One measured column, with its rectangles in stage coordinates. `block` points into the catalog,
// which is built once and read-only, so copies of a column may share it.
struct OnboardingHubModel::Column {
  Anchor anchor;
  OnboardingRect rect;
  const OnboardingBlock* block;
  OnboardingHighlightGeometry highlight;
};

OnboardingHubModel::OnboardingHubModel(QObject* parent) : QObject(parent) {}

// The timer callbacks and the observer capture `this`, so they have to be withdrawn before the
// object goes.
OnboardingHubModel::~OnboardingHubModel() {
  cancel(dwellTimer_);
  cancel(handOverTimer_);
  cancel(introTimer_);
  if (OnboardingState* walk = state()) walk->unobserve(observation_);
}

QObject* OnboardingHubModel::onboarding() const { return onboardingObject_; }

void OnboardingHubModel::setOnboarding(QObject* onboarding) {
  // An object that does not implement OnboardingPanelLink counts as null and detaches the model.
  auto* root = dynamic_cast<OnboardingPanelLink*>(onboarding);
  if (root == onboarding_) return;
  // The old state has to be left before the link is replaced, since state() resolves through the
  // current link and the observation belongs to the old one.
  if (OnboardingState* walk = state()) walk->unobserve(observation_);
  onboardingObject_ = root != nullptr ? onboarding : nullptr;
  onboarding_ = root;
  if (OnboardingState* walk = state()) observation_ = walk->observe([this] { followState(); });
  emit inputsChanged();
  emit changed();
  // If the hub is already on screen, the stage is entered again for the new state; with a null
  // link this returns without starting anything.
  if (appeared_) appeared();
}

QObject* OnboardingHubModel::registry() const { return anchors_; }

void OnboardingHubModel::setRegistry(QObject* registry) {
  auto* frames = qobject_cast<OnboardingAnchorRegistry*>(registry);
  if (frames == anchors_) return;
  // Without this the former registry would go on triggering changed() for frames that are no
  // longer read.
  if (anchors_) disconnect(anchors_, nullptr, this, nullptr);
  anchors_ = frames;
  if (anchors_) connect(anchors_, &OnboardingAnchorRegistry::framesChanged, this, &OnboardingHubModel::changed);
  emit inputsChanged();
  emit changed();
}

QObject* OnboardingHubModel::clock() const { return clock_; }

// A timer that is already running stays on the clock it was started on; the new clock takes effect
// from the next startTimer().
void OnboardingHubModel::setClock(QObject* clock) {
  auto* control = qobject_cast<ControlClock*>(clock);
  if (control == clock_) return;
  clock_ = control;
  emit inputsChanged();
}

// Shared by the stage's measurements. An unchanged value emits nothing, which spares the bindings
// a recomputation of every column.
void OnboardingHubModel::setStage(double& field, double value) {
  if (field == value) return;
  field = value;
  emit inputsChanged();
  emit changed();
}

OnboardingState* OnboardingHubModel::state() const {
  return link() ? &link()->onboarding().state() : nullptr;
}

ControlClock& OnboardingHubModel::activeClock() const { return clock_ ? *clock_ : ControlClock::steady(); }

// Starts or restarts one of the member timers. `timer` has to be a member, because the callback
// keeps a reference to it until it fires. The clock is remembered so that cancel() hands the id
// back to the clock that issued it, even if setClock() has put another in place.
void OnboardingHubModel::startTimer(std::uint64_t& timer, double seconds, void (OnboardingHubModel::*then)()) {
  cancel(timer);
  ControlClock& on = activeClock();
  timersClock_ = &on;
  const auto duration = std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds));
  timer = on.timers().startAfter(duration, [this, &timer, then] {
    // Cleared before the call, because `then` may start the same timer again, as tick() does;
    // clearing afterwards would lose the new id and make that timer impossible to cancel.
    timer = 0;
    (this->*then)();
  });
}

// Zero means that no timer is pending, so calling this repeatedly does no harm.
void OnboardingHubModel::cancel(std::uint64_t& timer) {
  if (timer != 0 && timersClock_) timersClock_->timers().cancel(timer);
  timer = 0;
}

// --- The two stages

QString OnboardingHubModel::phase() const {
  const OnboardingState* walk = state();
  return walk != nullptr && walk->hubPhase() == OnboardingState::HubPhase::chooseFlow ? QStringLiteral("chooseFlow")
                                                                                      : QStringLiteral("welcome");
}

// Also runs again when the onboarding link changes. In the picker phase a repeated call does
// nothing more, because pickerShown() returns once it has started.
void OnboardingHubModel::appeared() {
  appeared_ = true;
  OnboardingState* walk = state();
  if (walk == nullptr) return;
  if (walk->hubPhase() == OnboardingState::HubPhase::chooseFlow) {
    pickerShown();
    return;
  }
  welcomeShown_ = true;
  emit changed();
  startTimer(dwellTimer_, kWelcomeDwell, &OnboardingHubModel::advanceFromWelcome);
}

void OnboardingHubModel::advanceFromWelcome() {
  OnboardingState* walk = state();
  // Guards against a late timer or call after the phase has already moved on.
  if (walk == nullptr || walk->hubPhase() != OnboardingState::HubPhase::welcome) return;
  cancel(dwellTimer_);
  // With reduced motion the welcome does not fade out first. The picker is not started here;
  // followState() does that once the state reports the new phase.
  if (reduceMotion_) {
    walk->setHubPhase(OnboardingState::HubPhase::chooseFlow);
    return;
  }
  welcomeShown_ = false;
  emit changed();
  // A further click or the dwell's end within the hand-over starts it again.
  startTimer(handOverTimer_, kHandOver, &OnboardingHubModel::handOver);
}

// The phase is checked again because it may have changed while the hand-over was running.
void OnboardingHubModel::handOver() {
  OnboardingState* walk = state();
  if (walk != nullptr && walk->hubPhase() == OnboardingState::HubPhase::welcome) {
    walk->setHubPhase(OnboardingState::HubPhase::chooseFlow);
  }
}

// Runs on notifications from the state. Leaving the picker resets `pickerStarted_`, so the next
// visit starts it afresh, while other notifications during the same visit do not restart the
// intro.
void OnboardingHubModel::followState() {
  const OnboardingState* walk = state();
  const bool picking = walk != nullptr && walk->hubVisible() && walk->hubPhase() == OnboardingState::HubPhase::chooseFlow;
  if (!picking) pickerStarted_ = false;
  if (picking && appeared_ && !pickerStarted_) pickerShown();
  forgetHiddenHover();
  emit changed();
}

// --- The intro

void OnboardingHubModel::pickerShown() {
  OnboardingState* walk = state();
  if (walk == nullptr || pickerStarted_) return;
  // Set before the state is touched: a notification that comes back through followState() then
  // finds the picker started and does not enter here again.
  pickerStarted_ = true;
  hovered_.clear();
  if (walk->introSeen()) {
    walk->setIntroFinished(true);
  } else {
    startIntro();
  }
  emit changed();
}

void OnboardingHubModel::startIntro() {
  OnboardingState* walk = state();
  if (walk == nullptr) return;
  walk->setIntroFinished(false);
  // Two times are kept: `introTime_` is the last published one, which the columns depend on, and
  // `simulatedTime_` is the timer's own count when no clip plays.
  introTime_ = 0;
  simulatedTime_ = 0;
  // Has to be true before the clip is presented, because both clip callbacks ignore calls while it
  // is false.
  introPlaying_ = true;
  OnboardingPresenting* presenter = link()->onboarding().presenter();
  using Playback = OnboardingPresenting::ClipPlayback;
  const Playback playback = presenter != nullptr ? presenter->clipPlayback(kIntroClip) : Playback::missing;
  if (playback == Playback::plays) {
    // The narration speaks over the silent clip from its start; the clip's own time drives the
    // cues, and its end ends the intro.
    if (OnboardingNarrating* voice = walk->narration()) voice->startAt(kIntroNarration, 0);
    // The presenter holds these callbacks and may outlive the model, so they go through a
    // QPointer. The check of `introPlaying_` drops an end or a time that arrives after
    // stopIntro().
    const QPointer<OnboardingHubModel> self(this);
    presenter->presentFollowed(
        kIntroClip, "VIDEO", PresenterStyle::full,
        [self] {
          if (self && self->introPlaying_) self->stopIntro();
        },
        [self](double seconds) {
          if (self && self->introPlaying_) self->publishIntroTime(seconds);
        });
    emit changed();
    return;
  }
  // Otherwise this clock stands in for the clip's time, silent: beside the held clip's still card,
  // or beside the same look's placeholder when the clip is missing.
  if (playback == Playback::held) {
    // The callbacks are left empty on purpose: time and end come from tick() here, and a second
    // source would compete with it.
    presenter->presentFollowed(kIntroClip, "VIDEO", PresenterStyle::full, {}, {});
  } else if (presenter != nullptr) {
    presenter->present(kIntroClip, "VIDEO", PresenterStyle::full, {});
  }
  emit changed();
  // An empty timeline has nothing to step through, so the intro ends at once, which marks it as
  // seen and unlocks the picker.
  if (OnboardingTuning::hubTimelineEnd() <= 0) {
    stopIntro();
    return;
  }
  startTimer(introTimer_, kIntroTick, &OnboardingHubModel::tick);
}

// Counts from `simulatedTime_` and not from `introTime_`, because publishIntroTime() may skip a
// small step; counting from the published time could then repeat the same step for ever. The
// minimum makes the last tick land exactly on the end.
void OnboardingHubModel::tick() {
  const double end = OnboardingTuning::hubTimelineEnd();
  const double next = std::min(simulatedTime_ + kIntroTick, end);
  publishIntroTime(next);
  simulatedTime_ = next;
  if (simulatedTime_ < end) {
    startTimer(introTimer_, kIntroTick, &OnboardingHubModel::tick);
  } else {
    stopIntro();
  }
}

void OnboardingHubModel::publishIntroTime(double seconds) {
  // Times that shouldPublishHubTime() turns down leave the published time as it was and cause no
  // repaint.
  if (!OnboardingTuning::shouldPublishHubTime(introTime_, seconds)) return;
  introTime_ = seconds;
  OnboardingState* walk = state();
  // From 39 seconds on the intro counts as seen although it is still playing, so leaving the hub
  // at second 40 does not bring it back on the next visit.
  if (walk != nullptr && introPlaying_ && introTime_ >= kRevealTime) walk->setIntroSeen(true);
  // A new time can end a cue and hide the column under the pointer.
  forgetHiddenHover();
  emit changed();
}

// Ends the intro in every case: the clip's end, the timer's end or an empty timeline. It also
// drops the welcome's timers, so neither can fire into the picker.
void OnboardingHubModel::stopIntro() {
  cancel(introTimer_);
  cancel(dwellTimer_);
  cancel(handOverTimer_);
  if (OnboardingPresenting* presenter = link() ? link()->onboarding().presenter() : nullptr) {
    presenter->hide(0.55);
  }
  // The voice is stopped just when it is speaking the intro's narration, so another line is not
  // cut off.
  if (OnboardingState* walk = state(); walk != nullptr && walk->narration() != nullptr &&
                                       walk->narration()->speaking() == std::string(kIntroNarration)) {
    walk->narration()->stop();
  }
  // Cleared before the state is told, because the resulting followState() asks shownBlocks(): with
  // the intro still marked as playing at time 0, the columns would count as locked.
  introPlaying_ = false;
  introTime_ = 0;
  if (OnboardingState* walk = state()) {
    walk->setIntroSeen(true);
    walk->setIntroFinished(true);
  }
  emit changed();
}

// --- The picker

bool OnboardingHubModel::unlocked() const {
  if (introPlaying_) return introTime_ >= kRevealTime;
  const OnboardingState* walk = state();
  return walk != nullptr && walk->introSeen();
}

bool OnboardingHubModel::cuePhase() const { return introPlaying_ && introTime_ < kRevealTime; }

std::optional<OnboardingTuning::HubCue> OnboardingHubModel::activeCue() const {
  if (!introPlaying_) return std::nullopt;
  return OnboardingTuning::hubCue(introTime_);
}

bool OnboardingHubModel::showsHeader() const { return stageWidth_ >= kHeaderStageWidth; }

QString OnboardingHubModel::headerText() const {
  return introPlaying_ ? QStringLiteral("Import, organize, and export") : QStringLiteral("Choose a workflow");
}

// Builds the measured columns in picker order, whether shown or not: the frame is moved into the
// stage, grown, sanitised against the stage and then filled with its child zones. A column without
// a frame, a block or a usable rectangle is left out, so the result may hold fewer than three.
std::vector<OnboardingHubModel::Column> OnboardingHubModel::targets() const {
  std::vector<Column> columns;
  if (!anchors_) return columns;
  const bool usable = std::isfinite(stageWidth_) && stageWidth_ >= kMinimumStageWidth &&
                      std::isfinite(stageHeight_) && stageHeight_ >= kMinimumStageHeight;
  // A stage that is too small or not finite becomes an empty container, which leaves
  // sanitizedSpotlight() no room for a column.
  const OnboardingRect container{0, 0, usable ? stageWidth_ : 0, usable ? stageHeight_ : 0};
  const auto& frames = anchors_->frames();
  for (const FlowAnchor& flow : kFlowAnchors) {
    const auto frame = frames.find(flow.anchor);
    if (frame == frames.end()) continue;
    const OnboardingBlock* block = OnboardingCatalog::block(flow.blockID);
    if (block == nullptr) continue;
    const OnboardingRect grown = frame->second.translated(-stageX_, -stageY_).outset(kColumnMargin, kColumnMargin);
    const auto rect = OnboardingLayout::sanitizedSpotlight(grown, container);
    if (!rect) continue;
    std::vector<OnboardingHighlightZone> zones;
    for (const Anchor child : ChildZones(flow.anchor)) {
      const auto childFrame = frames.find(child);
      if (childFrame == frames.end() || !childFrame->second.isFinite() || childFrame->second.width < 0 ||
          childFrame->second.height < 0) {
        continue;
      }
      const OnboardingRect clipped = childFrame->second.translated(-stageX_, -stageY_).intersection(*rect);
      // The same limits as in make(), which tests the zones again below; lowering them here alone
      // would not let smaller zones through.
      if (clipped.isEmpty() || clipped.width < 16 || clipped.height < 12) continue;
      // make() is used just for the child's own corner radius, with no zones and no inset. A drop
      // zone clipped to 200 × 30 wants 12 and gets 30 × 0.32 = 9.6.
      const double radius = OnboardingHighlightGeometry::make(child, clipped, {}, 0).cutout.cornerRadius;
      zones.push_back({std::string(platform::rawValue(child)), clipped, radius});
    }
    columns.push_back({flow.anchor, *rect, block, OnboardingHighlightGeometry::make(flow.anchor, *rect, zones, kColumnMargin)});
  }
  return columns;
}

QStringList OnboardingHubModel::shownBlocks() const {
  QStringList shown;
  if (cuePhase()) {
    // Only the column the intro talks about, and none between its cues.
    if (const auto cue = activeCue()) shown << QString::fromStdString(cue->blockID);
  } else if (unlocked()) {
    shown = flows();
  }
  return shown;
}

// Keeps the columns that are both measured and named by shownBlocks(); in the cue phase that is
// one at most.
std::vector<OnboardingHubModel::Column> OnboardingHubModel::visibleColumns() const {
  std::vector<Column> all = targets();
  const QStringList shown = shownBlocks();
  std::erase_if(all, [&](const Column& column) { return !shown.contains(QString::fromStdString(column.block->id)); });
  return all;
}

// The column's rectangle is in stage coordinates, its zones are relative to the column: a zone at
// x 120 in a column at x 100 is reported at x 20.
QVariantMap OnboardingHubModel::columnMap(const Column& column) const {
  const OnboardingState* walk = state();
  const bool done = walk != nullptr && walk->completedIDs().contains(column.block->id);
  const QString title = QString::fromStdString(column.block->title);
  QVariantMap map = onboardingRectMap(column.rect);
  map.insert("blockID", QString::fromStdString(column.block->id));
  map.insert("radius", column.highlight.cutout.cornerRadius);
  map.insert("completed", done);
  map.insert("chip", done ? QStringLiteral("Review ") + title
                          : title + QStringLiteral(" \u00B7 %1 min").arg(column.block->minutes));
  map.insert("accessibleName", (done ? QStringLiteral("Review ") : QStringLiteral("Start ")) + title);
  map.insert("hint", QStringLiteral("About %1 minutes").arg(column.block->minutes));
  QVariantList zones;
  for (const OnboardingHighlightZone& zone : column.highlight.zones) {
    QVariantMap zoneMap = onboardingRectMap(zone.rect.translated(-column.rect.x, -column.rect.y));
    zoneMap.insert("radius", zone.cornerRadius);
    zoneMap.insert("id", FromStd(zone.id));
    zones.append(zoneMap);
  }
  map.insert("zones", zones);
  return map;
}

QVariantList OnboardingHubModel::columns() const {
  QVariantList list;
  for (const Column& column : visibleColumns()) list.append(columnMap(column));
  return list;
}

// Covers the measured columns regardless of cue or lock, keyed by block id, so a column's geometry
// is available before it is shown.
QVariantMap OnboardingHubModel::stageColumns() const {
  QVariantMap all;
  for (const Column& column : targets()) all.insert(QString::fromStdString(column.block->id), columnMap(column));
  return all;
}

QStringList OnboardingHubModel::flows() const {
  QStringList ids;
  for (const FlowAnchor& flow : kFlowAnchors) ids << QString::fromLatin1(flow.blockID);
  return ids;
}

QVariantList OnboardingHubModel::cutouts() const {
  QVariantList list;
  for (const Column& column : visibleColumns()) list.append(onboardingCutoutMap(column.highlight.cutout));
  return list;
}

// A key for the veil's state, such as "cue:import". A cue whose column is not measured gives
// "plain", as does the time between cues.
QString OnboardingHubModel::dimming() const {
  if (cuePhase()) {
    const std::vector<Column> shown = visibleColumns();
    return shown.empty() ? QStringLiteral("plain") : QStringLiteral("cue:") + QString::fromStdString(shown.front().block->id);
  }
  return unlocked() ? QStringLiteral("unlocked") : QStringLiteral("plain");
}

// What the demo cursor shows for the running cue; empty outside the cue phase, between cues and
// when the cue's column is not measured.
std::optional<OnboardingHubModel::Demo> OnboardingHubModel::demo() const {
  const auto cue = cuePhase() ? activeCue() : std::nullopt;
  if (!cue) return std::nullopt;
  const std::vector<Column> shown = visibleColumns();
  if (shown.empty()) return std::nullopt;
  // shownBlocks() names a single block in the cue phase, so the first column is the cue's.
  const Column& column = shown.front();
  Demo demo;
  demo.highlight = {column.highlight.cutout, {}};
  if (cue->walksChildren) {
    demo.highlight = column.highlight;
  } else if (cue->zone) {
    // A zone the column did not measure leaves the cursor on the whole column.
    const std::string zoneID(platform::rawValue(*cue->zone));
    const auto zone = std::find_if(column.highlight.zones.begin(), column.highlight.zones.end(),
                                   [&](const OnboardingHighlightZone& each) { return each.id == zoneID; });
    if (zone != column.highlight.zones.end()) demo.highlight = {{zone->rect, zone->cornerRadius}, {}};
  }
  // A new cue is a new step for the cursor, which starts its demonstration afresh.
  const std::string part = cue->zone ? std::string(platform::rawValue(*cue->zone)) : cue->walksChildren ? "walk" : "all";
  // A cue that walks the parts of the import column gives "hub-import-walk", one for the whole
  // column "hub-import-all".
  demo.stepID = QString::fromStdString("hub-" + cue->blockID + "-" + part);
  demo.gesture = cue->zone || cue->walksChildren ? QStringLiteral("click") : QStringLiteral("select");
  // The cursor has as long as the cue lasts: one from 10 to 16 seconds gives 6.
  demo.budget = cue->to - cue->from;
  return demo;
}

QVariantMap OnboardingHubModel::cursorHighlight() const {
  const auto shown = demo();
  if (!shown) return {};
  QVariantList zones;
  for (const OnboardingHighlightZone& zone : shown->highlight.zones) zones.push_back(onboardingZoneMap(zone));
  return {{"cutout", onboardingCutoutMap(shown->highlight.cutout)}, {"zones", zones}};
}

QString OnboardingHubModel::cursorStepID() const {
  const auto shown = demo();
  return shown ? shown->stepID : QString();
}

QString OnboardingHubModel::cursorGesture() const {
  const auto shown = demo();
  return shown ? shown->gesture : QStringLiteral("click");
}

// Without a demo the variant is invalid, which QML reads as undefined and can tell apart from a
// budget of 0.
QVariant OnboardingHubModel::cursorBudget() const {
  const auto shown = demo();
  return shown ? QVariant(shown->budget) : QVariant();
}

// Starts a block if its column is visible at this moment. During a cue that is just the column
// being introduced; ids of hidden or unmeasured columns are ignored.
void OnboardingHubModel::choose(const QString& blockID) {
  OnboardingState* walk = state();
  if (walk == nullptr || !(unlocked() || cuePhase())) return;
  for (const Column& column : visibleColumns()) {
    if (QString::fromStdString(column.block->id) != blockID) continue;
    hovered_.clear();
    walk->start(*column.block, {}, 0);
    return;
  }
}

void OnboardingHubModel::forgetHiddenHover() {
  // A column that goes while the pointer is over it is no longer hovered, also when it comes back.
  if (!hovered_.isEmpty() && !shownBlocks().contains(hovered_)) hovered_.clear();
}

// A leave counts just for the column that is hovered. When the pointer moves from one column to
// the next and the new enter arrives first, the late leave of the old column does not clear the
// new hover.
void OnboardingHubModel::hover(const QString& blockID, bool entered) {
  if (entered && (unlocked() || cuePhase())) {
    hovered_ = blockID;
  } else if (!entered && hovered_ == blockID) {
    hovered_.clear();
  } else {
    return;
  }
  emit changed();
}

}  // namespace orvin2
