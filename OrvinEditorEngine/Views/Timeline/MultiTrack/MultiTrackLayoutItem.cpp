/*
 * Hosts a timeline's panes around one scroll offset, one horizontal scale and one card height, and
 * keeps them in step with a MultiTrackEngine. Engine changes are gathered into one queued refresh,
 * which feeds the panes and then lays them out; layout goes through scrollTo, which clamps the
 * offset and hands it to the panes. A zoom changes the scale, refreshes, then scrolls so that the
 * focal point stays put. Glides, animated zooms and drag scrolling run as delayed posts on the
 * main loop. The panes exist from componentComplete on, so setters called earlier store their
 * value and it is replayed there.
 */
#include "OrvinEditorEngine/Views/Timeline/MultiTrack/MultiTrackLayoutItem.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRectangleNode>
#include <QVariantMap>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Models/KeyEventData.h"
#include "OrvinEditorEngine/Models/TimelineKeyBindings.h"
#include "OrvinEditorEngine/Views/TimelineKeyEvent.h"
#include "OrvinEditorEngine/Views/EditorInk.h"
#include "OrvinEditorEngine/Views/MultiTrackEngineModel.h"
#include "OrvinEditorEngine/Views/TimelineKeyBindingsValue.h"
#include "OrvinEditorEngine/Views/Timeline/FocalPaneItem.h"
#include "OrvinEditorEngine/Views/Timeline/Grid/GridlineItem.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/GutterItem.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/LanesItem.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/TrackListHeaderItem.h"
#include "OrvinEditorEngine/Core/PlayheadDriving.h"
#include "OrvinEditorEngine/Views/Timeline/Playhead/PlayheadDrivers.h"
#include "OrvinEditorEngine/Views/Timeline/Playhead/PlayheadItem.h"
#include "OrvinEditorEngine/Views/Timeline/Ruler/TimeRulerItem.h"
#include "OrvinEditorEngine/Views/Timeline/SyncedPaneItem.h"
#include "OrvinEditorEngine/Views/Waveform/ClipRenderOverrideStore.h"
#include "OrvinEditorEngine/Views/Waveform/ClipRenderSnapshotBuilder.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformOverlayItem.h"
#include "Platform/Concurrency/Clock.h"
#include "Platform/Logging/Logger.h"

namespace orvin::editor {

namespace {

// NaN, infinity and negative values all become 0. Sizes and scroll limits pass through here, so
// the upper bound given to std::clamp in scrollTo is never below its lower bound of 0.
double clamp0(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

// One sixtieth of a second in microseconds. scheduleGlide works out progress as ticks / 60, not
// from measured time, so this step and that 60 have to change together.
constexpr auto kGlideStep = std::chrono::microseconds(16667);
// In seconds. animateSeek uses it twice, as the length of the glide and as the distance it looks
// ahead of the player, so that the playhead lands where playback has got to.
constexpr double kSeekGlide = 0.18;
constexpr double kLoopBackGlide = 0.2;

// Fast at first, slow at the end: half the time covers 1 - 0.5^3 = 0.875 of the way.
double easeOut(double u) { return 1 - std::pow(1 - u, 3); }
// Slow at both ends and symmetrical: u = 0.25 gives 0.0625, u = 0.75 gives 0.9375.
double easeInOut(double u) { return u < 0.5 ? 4 * u * u * u : 1 - std::pow(-2 * u + 2, 3) / 2; }

// A solid rectangle: the selection highlight.
class FillItem : public QQuickItem {
 public:
  explicit FillItem(QQuickItem* parent, QColor color) : QQuickItem(parent), color_(color) {
    setFlag(ItemHasContents, true);
  }

 protected:
  // Qt passes back the node returned last time, or null on the first paint, so the node is made
  // once and afterwards only updated. The static_cast holds because no other node type is ever
  // returned here.
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override {
    auto* node = static_cast<QSGRectangleNode*>(old);
    if (node == nullptr) node = window()->createRectangleNode();
    node->setRect(boundingRect());
    node->setColor(color_);
    return node;
  }

 private:
  QColor color_;
};

// Gives an item made with new the host's QML context. Items created from C++ have none of their
// own, and qmlContext() or qmlEngine() on them would otherwise find nothing.
template <typename T>
T* adopt(T* item, QQuickItem& host) {
  QQmlEngine::setContextForObject(item, qmlContext(&host));
  return item;
}

}  // namespace

// Child mouse filtering has to be on for childMouseEventFilter to see presses on the panes, and
// the accepted buttons for mousePressEvent to be called at all. The reverse map is built here too,
// so that the default keys work before any setKeyBindings.
MultiTrackLayoutItem::MultiTrackLayoutItem(QQuickItem* parent) : QQuickItem(parent) {
  setClip(true);
  setFiltersChildMouseEvents(true);
  setAcceptedMouseButtons(Qt::AllButtons);
  reverseBindings_ = keyBindings_.reverseMap();
}

// One eased animation on the main loop's clock: `step` gets the eased progress 60 times a second,
// `done` runs after the last step.
struct MultiTrackLayoutItem::Glide {
  DelayedPost post;
  // Steps run so far; elapsed seconds are ticks / 60.
  int ticks = 0;
  double duration = 0;
  std::function<void(double)> step;
  // Does not run when the glide is cancelled or replaced, so whoever cancels one must lower the
  // flags it would have lowered.
  std::function<void()> done;
  // Read at each step, which lets placeSelection choose another curve right after startGlide has
  // made the glide.
  double (*curve)(double) = easeOut;
};

// Stops everything that could still call back into the host: the glides, the playhead driver, the
// delayed posts, the window's event filter, the engine subscription and the override store's
// callback.
MultiTrackLayoutItem::~MultiTrackLayoutItem() {
  stopGlides();
  if (driver_) driver_->stop();
  stopZoom();
  presentationRestore_.cancel();
  dragScrollTick_.cancel();
  quietRowTick_.cancel();
  if (keyWindow_) keyWindow_->removeEventFilter(this);
  subscription_ = {};
  if (clipOverrides_) clipOverrides_->onChange = nullptr;
}

// The panes are made here and not in the constructor because they need the host's QML context.
// Setters that ran earlier found no panes and only stored their value.
void MultiTrackLayoutItem::componentComplete() {
  QQuickItem::componentComplete();
  makePanes();
  wirePanes();
  layoutPanes();
  // An engine and an appearance bound from QML before the panes existed reach them now.
  setDark(dark_);
  setReduceMotion(reduceMotion_);
  // Binding the same engine again is intended: the first setEngine had no lanes, gutter or body to
  // hand it to, and makeOverlay returns early without a body.
  if (engine_ != nullptr) setEngine(engine_, mainLoop_);
}

// Siblings with equal z are painted in the order they were added, so the order of creation is the
// stacking order. Moving a line here changes what covers what.
void MultiTrackLayoutItem::makePanes() {
  // Back to front.
  backdrop_ = new GridlineItem(this);
  backdrop_->setRole(GridlineItem::Role::backdrop);
  body_ = new FocalPaneItem(this);
  lanes_ = adopt(new LanesItem(body_), *this);
  // A child of the lanes, so its position is relative to the left end of the lanes' span and not
  // to the document. placeSelection subtracts that origin.
  selection_ = new FillItem(lanes_, QColor(0, 122, 255, 46));
  selection_->setVisible(false);
  selection_->setZ(2);  // over the cards, a dragged one included
  frontGrid_ = new GridlineItem(this);
  frontGrid_->setRole(GridlineItem::Role::gridOverClips);
  gutterPane_ = new SyncedPaneItem(this);
  gutter_ = adopt(new GutterItem(gutterPane_), *this);
  rulerPane_ = new SyncedPaneItem(this);
  ruler_ = new TimeRulerItem(rulerPane_);
  QQmlEngine* qml = qmlEngine(this);
  // Without a QML engine, or if the component fails to load, corner_ stays null; layoutPanes,
  // setDark and refreshTrackListHeader test for that.
  if (qml != nullptr) {
    QQmlComponent component(qml);
    component.setData("import OrvinEditor.Timeline\nTrackListHeader {}", QUrl());
    corner_ = qobject_cast<TrackListHeaderItem*>(component.create(qmlContext(this)));
    if (corner_ != nullptr) {
      // create() returns an object its caller owns. setParent ties its lifetime to the host,
      // setParentItem puts it in the scene; one does not imply the other.
      corner_->setParent(this);
      corner_->setParentItem(this);
    }
  }
  playheadClip_ = new PlayheadClipItem(this);
  playhead_ = new PlayheadItem(playheadClip_);
  playhead_->setVisible(false);
}

// Connects the panes' callbacks to the host. The ruler and gutter pass their wheel events to the
// body, so scrolling over any of the three ends in the same wheel(). The edge scroller, range
// controller and row and column windows are members lent to the panes by address.
void MultiTrackLayoutItem::wirePanes() {
  rulerPane_->setWheelTarget(body_);
  gutterPane_->setWheelTarget(body_);
  body_->onWheel = [this](QWheelEvent& event) { wheel(event); };
  // m is the relative change of one pinch event: 0.25 at 100 pt/s asks for 125 pt/s. The time
  // under the fingers and its place in the viewport are both taken at the old scale, before
  // applyZoom changes it.
  body_->onMagnify = [this](double m, QPointF scene) {
    if (!(pointsPerSecond_ > 0)) return;
    // A zoom made by the user ends a held fit; otherwise the next layout with a new width or
    // length would pull the scale back to the fit.
    fitHolds_ = false;
    stopZoom();
    const double docX = body_->mapFromScene(scene).x() + contentX_;
    applyZoom((m + 1) * pointsPerSecond_, docX / pointsPerSecond_, docX - contentX_);
  };
  body_->onVerticalMagnify = [this](double m, QPointF scene) {
    const double docY = body_->mapFromScene(scene).y() + contentY_;
    applyVerticalZoom((m + 1) * verticalZoom_, docY, docY - contentY_);
  };
  lanes_->setShared(&edgeScroller_, &rangeSelection_);
  lanes_->setWindows(&rowWindow_, &columnWindow_);
  gutter_->setEdgeScroller(&edgeScroller_);
  gutter_->setRowWindow(&gutterRowWindow_);
  connect(gutter_, &GutterItem::controlFramesChanged, this, &MultiTrackLayoutItem::controlFramesChanged);

  rangeSelection_.onPreview = [this](double a, double b) { previewSelection(a, b); };
  // The engine takes the range first, because endSelectionPreview then shows whatever the engine
  // has selected. In the other order the previous selection would come back for a moment.
  rangeSelection_.onCommit = [this](double a, double b) {
    if (engine_ != nullptr) engine_->selectRange(a, b);
    endSelectionPreview();
  };
  rangeSelection_.onClear = [this] { endSelectionPreview(); };
  // The drag's own scrolling is the host's, not the user's: follow page turns stay out of it
  // while it runs (a header dragged during playback).
  edgeScroller_.onBegin = [this] {
    if (dragScrollTick_) return;
    autoScrolling_ = true;
    scheduleDragAutoScroll();
  };
  edgeScroller_.onEnd = [this] { endDragAutoScroll(); };

  auto& ruler = ruler_->controller();
  ruler.onSelectRangePreview = [this](double a, double b) { previewSelection(a, b); };
  ruler.onSelectRange = [this](double a, double b) {
    if (engine_ != nullptr) engine_->selectRange(a, b);
    endSelectionPreview();
  };
  // A click on the ruler glides a stopped playhead to its new time. The scrub's release below
  // passes false, since the handle is already where the user left it.
  ruler.onSeek = [this](double t) { performSeek(t, true); };
  ruler.onRenameMarker = [this](const platform::Uuid& marker) { beginMarkerRename(marker); };
  playhead_->onScrubBegan = [this] { scrubbing_ = true; };
  playhead_->onScrubMoved = [this](double centerX) {
    // The player follows the handle, unless a range is selected (the release then clears it).
    if (!scrubbing_ || engine_ == nullptr || !(pointsPerSecond_ > 0) || engine_->selection()) return;
    // centerX is measured from the left edge of the playhead clip, which lines up with the body.
    // With contentX_ 500, centerX 100 and 100 pt/s the time is 6 s; a handle dragged left of the
    // start gives 0.
    engine_->seek(std::max(0.0, (contentX_ + centerX) / pointsPerSecond_));
  };
  playhead_->onScrubEnded = [this](double centerX) {
    // Lowered before placePlayhead, since placeAt refuses to move the playhead while a scrub holds
    // it.
    scrubbing_ = false;
    if (engine_ == nullptr || !(pointsPerSecond_ > 0)) return;
    performSeek(std::max(0.0, (contentX_ + centerX) / pointsPerSecond_), false);
    placePlayhead();
  };
}

// Unbinds the old engine fully before the new one is stored: zoom, glides, driver and subscription
// all refer to it or to its loop. A null engine unbinds only. The final refresh feeds the panes
// and, through syncPlayback, starts the driver if the new engine is already playing.
void MultiTrackLayoutItem::setEngine(MultiTrackEngine* engine, MainLoop* mainLoop) {
  stopZoom();
  stopGlides();
  if (driver_) driver_->stop();
  if (mainLoop != mainLoop_) driver_.reset();  // a driver on the old loop's clock goes with it
  // syncPlayback acts only on a change of this flag, so it must be false here for an engine that
  // is already playing to start the ticks.
  playing_ = false;
  subscription_ = {};
  engine_ = engine;
  mainLoop_ = mainLoop;
  // The signatures describe content, not the engine. Without the reset, a new engine whose content
  // gives the same signature would never have its inputs handed to the panes.
  lastLanesSignature_.reset();
  lastGutterSignature_.reset();
  lastTrackListHeaderSignature_.reset();
  if (clipOverrides_) clipOverrides_->onChange = nullptr;
  clipOverrides_ = mainLoop ? ClipRenderOverrideStore::make(*mainLoop) : nullptr;
  if (lanes_) {
    lanes_->setEngine(engine);
    lanes_->setClipOverrides(clipOverrides_);
  }
  if (gutter_) gutter_->setEngine(engine);
  makeOverlay();
  // The property that changed is ignored: each notification asks for the same full refresh, and
  // the signatures decide what is really handed on.
  if (engine != nullptr) subscription_ = engine->subscribe([this](EngineProperty) { scheduleRefresh(); });
  refresh();
}

// Gathers a burst of engine changes into one refresh on a later turn of the event loop. Ten
// notifications in one call stack queue a single refresh.
void MultiTrackLayoutItem::scheduleRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Lowered before refresh, so that a change the refresh itself causes queues another one
        // and is not lost.
        refreshPending_ = false;
        refresh();
      },
      Qt::QueuedConnection);
}

// Takes the owner's scale as given, without the zoom bounds that applyZoom applies. The scroll
// offset stays the same in points, so the time at the left edge changes: at contentX_ 1000, going
// from 100 to 200 pt/s moves it from 10 s to 5 s.
void MultiTrackLayoutItem::setPointsPerSecond(double pointsPerSecond) {
  if (!(pointsPerSecond > 0) || !std::isfinite(pointsPerSecond)) return;  // refused at the view's boundary
  if (pointsPerSecond == pointsPerSecond_) return;
  fitHolds_ = false;  // the owner's own zoom (its slider) replaces a fit
  pointsPerSecond_ = pointsPerSecond;
  refresh();
  emit zoomChanged();
}

QObject* MultiTrackLayoutItem::engineModel() const { return engineModel_; }

void MultiTrackLayoutItem::setEngineModel(QObject* model) {
  // An object of another type casts to null and unbinds the engine just as null does.
  auto* engineModel = qobject_cast<MultiTrackEngineModel*>(model);
  if (engineModel == engineModel_) return;
  engineModel_ = engineModel;
  if (engineModel == nullptr) {
    setEngine(nullptr, nullptr);
  } else {
    setEngine(&engineModel->engine(), &engineModel->engine().mainLoop());
    chooseBackendForWindow();
  }
  emit engineModelChanged();
}

// Once bound from QML and shown in a window (whose renderer decides what the GPU path can do), the
// backend is chosen from the automatic request and the environment.
void MultiTrackLayoutItem::chooseBackendForWindow() {
  // Called both when a model is bound and when the item enters a window, as either may come first.
  // The call that finds both present makes the choice, and backendChosen_ turns later calls away.
  if (engineModel_ == nullptr || window() == nullptr || backendChosen_) return;
  std::map<std::string, std::string> environment;
  const std::string variable(WaveformRenderingBackends::kEnvironmentVariable);
  if (const char* backend = std::getenv(variable.c_str())) environment[variable] = backend;
  chooseWaveformBackend(WaveformRenderingBackend::automatic, isGpuAvailable(), environment);
}

namespace {

// Takes `value` for one bound of an ordered pair when it is finite and above 0; the other bound
// follows so that lower <= upper. Answers whether anything changed.
bool setBound(double value, double& bound, double& other, bool isLower) {
  if (!std::isfinite(value) || !(value > 0) || value == bound) return false;
  bound = value;
  // With bounds 10 and 500, a minimum of 800 lifts the maximum to 800 as well, so std::clamp never
  // gets crossed bounds. The current zoom is left alone until the next zoom is applied.
  other = isLower ? std::max(other, value) : std::min(other, value);
  return true;
}

}  // namespace

void MultiTrackLayoutItem::setMinimumZoom(double value) {
  if (setBound(value, minimumZoom_, maximumZoom_, true)) emit zoomRangeChanged();
}

void MultiTrackLayoutItem::setMaximumZoom(double value) {
  if (setBound(value, maximumZoom_, minimumZoom_, false)) emit zoomRangeChanged();
}

void MultiTrackLayoutItem::setMinimumVerticalZoom(double value) {
  if (setBound(value, minimumVerticalZoom_, maximumVerticalZoom_, true)) emit zoomRangeChanged();
}

void MultiTrackLayoutItem::setMaximumVerticalZoom(double value) {
  if (setBound(value, maximumVerticalZoom_, minimumVerticalZoom_, false)) emit zoomRangeChanged();
}

// The focal point is the top edge of the view: the document point at contentY_ stays at viewport y
// 0.
void MultiTrackLayoutItem::setVerticalZoom(double factor) { applyVerticalZoom(factor, contentY_, 0); }

void MultiTrackLayoutItem::setZoomToFitTick(int tick) {
  if (tick == lastFitTick_) return;
  requestZoomToFit(tick);
  emit zoomToFitTickChanged();
}

QStringList MultiTrackLayoutItem::trackMenuTitles() const {
  QStringList titles;
  for (const TrackMenuAction& action : menuActions_) titles.push_back(QString::fromStdString(action.title));
  return titles;
}

void MultiTrackLayoutItem::setTrackMenuTitles(const QStringList& titles) {
  if (titles == trackMenuTitles()) return;
  std::vector<TrackMenuAction> actions;
  // The actions are handed on to the gutter, so they hold a QPointer and do nothing once the host
  // is gone.
  QPointer<MultiTrackLayoutItem> self(this);
  for (const QString& title : titles) {
    actions.emplace_back(title.toStdString(), [self, title](const platform::Uuid& track) {
      if (self) emit self->trackMenuActionChosen(title, QString::fromStdString(track.text()));
    });
  }
  setTrackMenuActions(std::move(actions));
  emit trackMenuTitlesChanged();
}

QVariantList MultiTrackLayoutItem::trackCategories() const {
  QVariantList list;
  for (const TrackCategory& category : trackCategories_) {
    list.push_back(QVariantMap{{"name", QString::fromStdString(category.name)}, {"color", category.color}});
  }
  return list;
}

void MultiTrackLayoutItem::setTrackCategories(const QVariantList& categories) {
  std::vector<TrackCategory> parsed;
  for (const QVariant& entry : categories) {
    const QVariantMap map = entry.toMap();
    const QString name = map.value("name").toString();
    // Entries without a name are dropped. A missing or unreadable color becomes 0, as
    // QVariant::toUInt returns 0 then.
    if (name.isEmpty()) continue;
    parsed.push_back({name.toStdString(), map.value("color").toUInt()});
  }
  if (parsed == trackCategories_) return;
  trackCategories_ = std::move(parsed);
  // Dropping the signature forces the next refresh to hand the gutter its inputs, so the new
  // categories arrive whatever the signature covers.
  lastGutterSignature_.reset();
  refresh();
  emit trackCategoriesChanged();
}

QVariant MultiTrackLayoutItem::keyBindings() const { return QVariant::fromValue(keyBindings_); }

void MultiTrackLayoutItem::setKeyBindings(const QVariant& bindings) {
  // A value that cannot become TimelineKeyBindings restores the defaults. The reverse map must
  // follow each change, because handleKey and event look keys up only there.
  keyBindings_ = bindings.canConvert<TimelineKeyBindings>() ? bindings.value<TimelineKeyBindings>()
                                                            : TimelineKeyBindings::defaults();
  reverseBindings_ = keyBindings_.reverseMap();
  emit keyBindingsChanged();
}

void MultiTrackLayoutItem::setDrawsMinMax(bool minMax) {
  if (minMax == drawsMinMax_) return;
  drawsMinMax_ = minMax;
  refresh();
  emit drawsMinMaxChanged();
}

void MultiTrackLayoutItem::setCanAddTrack(bool can) {
  if (can == canAddTrack_) return;
  canAddTrack_ = can;
  refreshTrackListHeader();
  emit canAddTrackChanged();
}

void MultiTrackLayoutItem::setAllowsClipMoves(bool allows) {
  if (allows == allowsClipMoves_) return;
  allowsClipMoves_ = allows;
  refresh();
  emit allowsClipMovesChanged();
}

void MultiTrackLayoutItem::setBottomContentInset(double inset) {
  const double clamped = clamp0(inset);
  if (clamped == bottomContentInset_) return;
  bottomContentInset_ = clamped;
  // The inset is part of the vertical scroll limit, so the offset is clamped again. With 960 pt of
  // rows, a 600 pt body and an inset of 40 the limit is 400; taking the inset away pulls a view at
  // 400 back to 360.
  scrollTo(contentX_, contentY_);
  emit bottomContentInsetChanged();
}

namespace {

// Looks the marker up afresh on each call, because a marker can be removed while its name is being
// edited. The result points into the engine's list, so use it at once and do not store it.
const Marker* renamedMarkerIn(const MultiTrackEngine* engine, const std::optional<platform::Uuid>& id) {
  if (engine == nullptr || !id) return nullptr;
  for (const Marker& marker : engine->markers()) {
    if (marker.id == *id) return &marker;
  }
  return nullptr;
}

}  // namespace

void MultiTrackLayoutItem::beginMarkerRename(const platform::Uuid& marker) {
  if (renamedMarkerIn(engine_, marker) == nullptr) return;
  renamingMarker_ = marker;
  emit markerRenameChanged();
}

QString MultiTrackLayoutItem::renamingMarkerId() const {
  return renamedMarkerIn(engine_, renamingMarker_) ? QString::fromStdString(renamingMarker_->text()) : QString();
}

QString MultiTrackLayoutItem::renamingMarkerName() const {
  const Marker* marker = renamedMarkerIn(engine_, renamingMarker_);
  return marker ? QString::fromStdString(marker->name) : QString();
}

double MultiTrackLayoutItem::renamingMarkerX() const {
  const Marker* marker = renamedMarkerIn(engine_, renamingMarker_);
  // In the host's coordinates, hence the gutter: with a 200 pt gutter, a marker at 3 s, 100 pt/s
  // and contentX_ 250 the result is 250. applyScroll emits markerRenameChanged so that bound QML
  // reads this again.
  return marker ? gutterWidth_ + marker->time * pointsPerSecond_ - contentX_ : 0;
}

void MultiTrackLayoutItem::commitMarkerRename(const QString& name) {
  if (const Marker* marker = renamedMarkerIn(engine_, renamingMarker_)) engine_->renameMarker(marker->id, name.toStdString());
  // Ends the rename even when the marker has gone in the meantime, so the field always closes.
  cancelMarkerRename();
}

void MultiTrackLayoutItem::cancelMarkerRename() {
  if (!renamingMarker_) return;
  renamingMarker_.reset();
  emit markerRenameChanged();
}

// Leaves verticalZoom_ as it is. Later vertical zooms multiply the height set here by the ratio of
// the new factor to the old one.
void MultiTrackLayoutItem::setCardHeight(double height) {
  if (!(height > 0) || !std::isfinite(height) || height == cardHeight_) return;
  cardHeight_ = height;
  refresh();
}

void MultiTrackLayoutItem::setGutterWidth(double width) {
  // A width that is not finite falls back to the default before the clamp, since std::clamp would
  // let NaN through.
  const double clamped = std::clamp(std::isfinite(width) ? width : TimelineHeaderMetrics::trackPanelDefaultWidth,
                                    TimelineHeaderMetrics::trackPanelMinimumWidth,
                                    TimelineHeaderMetrics::trackPanelMaximumWidth);
  if (clamped == gutterWidth_) return;
  gutterWidth_ = clamped;
  layoutPanes();
  emit trackPanelWidthChanged();
}

void MultiTrackLayoutItem::beginPanelResize() {
  resizeStartWidth_ = gutterWidth_;
  resizing_ = false;
}

// Called between beginPanelResize and endPanelResize; without a start width it does nothing. The
// first move has to reach 1 pt, so a plain press leaves the width alone, but after that smaller
// translations count too and the panel can return to its start.
void MultiTrackLayoutItem::resizePanel(double translationX) {
  if (!resizeStartWidth_ || !std::isfinite(translationX)) return;
  if (!resizing_ && std::fabs(translationX) < 1) return;
  resizing_ = true;
  // translationX is the total since the press, so it is added to the width at the press and not to
  // the current one. Adding it to gutterWidth_ would count earlier moves again.
  setGutterWidth(*resizeStartWidth_ + translationX);
  emit trackPanelWidthEdited(gutterWidth_);
}

void MultiTrackLayoutItem::endPanelResize() {
  resizeStartWidth_.reset();
  resizing_ = false;
}

void MultiTrackLayoutItem::setWaveformBackend(ResolvedWaveformBackend backend) {
  backend_ = backend;
  if (lanes_) lanes_->setWaveformBackend(backend);
  if (gutter_) gutter_->setWaveformBackend(backend);
  if (overlay_) overlay_->setVisible(backend == ResolvedWaveformBackend::metal);
  feedOverlay();
}

// The overlay lives on the loop and the clock of the engine it draws, so a new binding makes a new one.
void MultiTrackLayoutItem::makeOverlay() {
  // Reached before the body exists as well; componentComplete then binds the engine once more and
  // the overlay is made on that pass.
  delete std::exchange(overlay_, nullptr);
  // A new overlay holds no snapshots, so the signature of the last set is forgotten and
  // feedOverlay sends them again.
  lastSnapshotSignature_.reset();
  if (engine_ == nullptr || mainLoop_ == nullptr || body_ == nullptr) return;
  overlay_ = new WaveformOverlayItem(*mainLoop_, engine_->clock(), body_);
  overlay_->setZ(-1);  // under the lanes' cards
  overlay_->setVisible(backend_ == ResolvedWaveformBackend::metal);
  overlay_->setOverrides(clipOverrides_);
  overlay_->setDarkAppearance(dark_);
}

// Only the overlay that draws is fed: with the cards painting their own waveforms no snapshot is
// built. New snapshots carry the edited clips, so a drag's preview they replace can go.
void MultiTrackLayoutItem::feedOverlay() {
  if (overlay_ == nullptr || engine_ == nullptr || backend_ != ResolvedWaveformBackend::metal) return;
  overlay_->setPointsPerSecond(pointsPerSecond_);
  overlay_->setRowHeight(cardHeight_);
  overlay_->setDisplayScale(engine_->waveformDisplayScale());
  overlay_->setRenderMode(drawsMinMax_ ? WaveformRenderMode::minMax : WaveformRenderMode::full);  // as the lanes draw
  overlay_->setDarkAppearance(dark_);
  const std::vector<Track>& tracks = engine_->tracks();
  const auto signature = static_cast<std::size_t>(ClipRenderSnapshotBuilder::signature(tracks));
  // Two reasons to rebuild: the tracks' own signature changed, or the lanes were given new inputs
  // since the last feed. The second test relies on refresh updating lastLanesSignature_ before it
  // calls here.
  if (lastSnapshotSignature_ != signature || lastLanesSignature_ != lastFedLanesSignature_) {
    lastSnapshotSignature_ = signature;
    lastFedLanesSignature_ = lastLanesSignature_;
    overlay_->setSnapshots(ClipRenderSnapshotBuilder::snapshots(tracks, overlay_->snapshots()));
    // Comes after setSnapshots: dropping the previews first would show the clips at their old
    // edges until the snapshots arrived.
    if (clipOverrides_) clipOverrides_->commitLanded();
  }
}

ResolvedWaveformBackend MultiTrackLayoutItem::chooseWaveformBackend(
    WaveformRenderingBackend requested, bool gpuAvailable, const std::map<std::string, std::string>& environment) {
  // The first call decides for the life of the item; later ones return the backend in use,
  // whatever they ask for.
  if (backendChosen_) return backend_;
  backendChosen_ = true;
  const ResolvedWaveformBackend resolved = WaveformRenderingBackends::resolve(requested, gpuAvailable, environment);
  setWaveformBackend(resolved);
  const auto variable = environment.find(std::string(WaveformRenderingBackends::kEnvironmentVariable));
  static const platform::Logger log("OrvinEditorEngine", "waveform-backend");
  log.info("waveform backend resolved: {} (requested: {}, env: {}, metalAvailable: {})",
           WaveformRenderingBackends::name(resolved), WaveformRenderingBackends::name(requested),
           variable == environment.end() ? std::string("unset") : variable->second, gpuAvailable);
  return resolved;
}

bool MultiTrackLayoutItem::isGpuAvailable() const { return WaveformOverlayItem::isGpuAvailable(window()); }

// The tick is a counter, not a time: a value that differs from the last one is a request, and an
// equal one, such as a binding evaluated again, is ignored. The zoom is queued, so it uses the
// selection and sizes as they stand when the event loop gets there.
void MultiTrackLayoutItem::requestZoomToSelection(std::int64_t tick) {
  if (tick == lastZoomTick_) return;
  lastZoomTick_ = tick;
  if (std::exchange(zoomToSelectionPending_, true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        zoomToSelectionPending_ = false;
        zoomToSelection();
      },
      Qt::QueuedConnection);
}

void MultiTrackLayoutItem::requestZoomToFit(std::int64_t tick) {
  if (tick == lastFitTick_) return;
  lastFitTick_ = tick;
  if (std::exchange(zoomToFitPending_, true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        zoomToFitPending_ = false;
        zoomToFit();
      },
      Qt::QueuedConnection);
}

void MultiTrackLayoutItem::setTrackMenuActions(std::vector<TrackMenuAction> actions) {
  menuActions_ = std::move(actions);
  lastGutterSignature_.reset();
  refresh();
}

void MultiTrackLayoutItem::setReduceMotion(bool reduce) {
  if (std::exchange(reduceMotion_, reduce) != reduce) emit reduceMotionChanged();
  if (lanes_) lanes_->setReduceMotion(reduce);
}

void MultiTrackLayoutItem::setDark(bool dark) {
  if (std::exchange(dark_, dark) != dark) emit darkChanged();
  // The panes are all made together, so the lanes stand for the others here. The overlay and
  // corner are tested on their own because either can be missing. The value is passed on even when
  // unchanged, which is how componentComplete applies a stored one.
  if (!lanes_) return;
  lanes_->setDark(dark);
  gutter_->setDark(dark);
  ruler_->setDark(dark);
  if (overlay_) overlay_->setDarkAppearance(dark);
  backdrop_->setDark(dark);
  frontGrid_->setDark(dark);
  if (corner_) corner_->setDark(dark);
}

double MultiTrackLayoutItem::contentWidth() const {
  const double duration = engine_ ? engine_->timelineDuration() : 0;
  return clamp0(duration * pointsPerSecond_);
}

double MultiTrackLayoutItem::lanesHeight() const {
  const double rows = engine_ ? static_cast<double>(engine_->tracks().size()) : 0;
  return clamp0(rows * cardHeight_);
}

// Brings the panes in line with the engine. The lanes and gutter are costly to fill, so they get
// inputs only when their signature differs from the last one sent; the ruler and grids are simply
// set each time. Layout comes last, because the scroll limits depend on the new document width and
// card height.
void MultiTrackLayoutItem::refresh() {
  if (!lanes_) return;
  if (engine_ != nullptr) {
    const auto began = std::chrono::steady_clock::now();
    bool lanesRehosted = false;
    bool gutterRehosted = false;
    LanesInputs lanes;
    lanes.tracks = engine_->tracks();
    // The lanes fill the viewport even when the content is shorter: 2 s at 100 pt/s in an 800 pt
    // view gives 800, not 200. documentWidth_ keeps this width for the scroll limits and for
    // following.
    lanes.timelineWidth = std::max(contentWidth(), clamp0(width() - gutterWidth_));
    documentWidth_ = lanes.timelineWidth;
    lanes.pointsPerSecond = pointsPerSecond_;
    lanes.waveformDisplayScale = engine_->waveformDisplayScale();
    lanes.selectedClipID = engine_->selectedClipID();
    lanes.selectedTrackIDs = engine_->selectedTrackIDs();
    lanes.cardHeight = cardHeight_;
    lanes.renderMode = drawsMinMax_ ? WaveformRenderMode::minMax : WaveformRenderMode::full;
    lanes.allowsClipHorizontalMove = allowsClipMoves_;
    lanes.allowsClipLaneMove = allowsClipMoves_;
    lanes.orderVersion = engine_->orderVersion();
    const std::size_t lanesSignature = lanesContentSignature(lanes);
    if (lastLanesSignature_ != lanesSignature) {
      lastLanesSignature_ = lanesSignature;
      ++lanesRehosts_;
      lanesRehosted = true;
      lanes_->setInputs(std::move(lanes));
    }
    GutterInputs gutter;
    gutter.tracks = engine_->tracks();
    gutter.selectedTrackIDs = engine_->selectedTrackIDs();
    gutter.mutedTrackIDs = engine_->mutedTrackIDs();
    gutter.soloedTrackIDs = engine_->soloedTrackIDs();
    gutter.faderDB = {engine_->faderDB().begin(), engine_->faderDB().end()};
    for (const auto& action : menuActions_) gutter.trackMenuActionTitles.push_back(action.title);
    gutter.trackCategories = trackCategories_;
    gutter.cardHeight = cardHeight_;
    gutter.orderVersion = engine_->orderVersion();
    const std::size_t gutterSignature = gutterContentSignature(gutter);
    if (lastGutterSignature_ != gutterSignature) {
      lastGutterSignature_ = gutterSignature;
      ++gutterRehosts_;
      gutterRehosted = true;
      gutter_->setInputs(std::move(gutter), menuActions_);
    }
    if (lanesRehosted || gutterRehosted) {
      recordRehost(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), lanesRehosted,
                   gutterRehosted);
    }
    ruler_->setPointsPerSecond(pointsPerSecond_);
    ruler_->setTotalDuration(engine_->timelineDuration());
    ruler_->setSelection(engine_->selection());
    ruler_->setMarkers(engine_->markers());
    ruler_->setGridMode(engine_->gridMode());
    ruler_->setTempo(engine_->tempo());
    backdrop_->setRowHeight(cardHeight_);
    for (GridlineItem* grid : {backdrop_, frontGrid_}) grid->setPointsPerSecond(pointsPerSecond_);
    frontGrid_->setSnapInterval(engine_->snapInterval());  // the grid shows whether snapping is on or off
    frontGrid_->setGridMode(engine_->gridMode());
    frontGrid_->setTempo(engine_->tempo());
    frontGrid_->setGridDivision(engine_->gridDivision());
    refreshTrackListHeader();
    // Closes the name field when its marker was deleted some other way, such as by undo.
    if (renamingMarker_ && renamedMarkerIn(engine_, renamingMarker_) == nullptr) cancelMarkerRename();
    following_ = engine_->isFollowingPlayhead();
    feedOverlay();
    syncPlayback();
  } else {
    documentWidth_ = 0;
  }
  // May come back into refresh through followFit and applyZoom; followFit ends that after one
  // round.
  layoutPanes();
}

// Gathers rehosts into windows of at least a second and logs one line for each. The window is
// closed by the first rehost a second or more after its start, so with no rehosts nothing is
// logged. Its length is read from now(), while the cost in elapsed was measured on the steady
// clock.
void MultiTrackLayoutItem::recordRehost(double elapsed, bool lanes, bool gutter) {
  const double at = now();
  RehostWindow& window = rehostWindow_;
  if (window.count == 0) window.start = at;
  ++window.count;
  window.lanes += lanes ? 1 : 0;
  window.gutter += gutter ? 1 : 0;
  const double seconds = std::isfinite(elapsed) ? std::max(elapsed, 0.0) : 0.0;
  window.total += seconds;
  window.max = std::max(window.max, seconds);
  if (at - window.start < 1) return;
  static const platform::Logger log("OrvinEditorEngine", "rehost-perf");
  log.info("rehost: {}x/{:.2f}s (lanes {}, gutter {}) avg {:.2f}ms max {:.2f}ms", window.count, at - window.start,
           window.lanes, window.gutter, window.total * 1000 / window.count, window.max * 1000);
  window = {};
}

// Acts on the change between stopped and playing, not on the state, so each refresh can call it
// without restarting the driver or resetting the smoothed time.
void MultiTrackLayoutItem::syncPlayback() {
  const bool playing = engine_ != nullptr && engine_->isPlaying();
  if (playing == playing_) return;
  playing_ = playing;
  if (!playing) {
    if (driver_) driver_->stop();
    // Cancelling the glide below skips its done callback, so the flags that callback would lower
    // are lowered here. Left up, they would keep placePlayhead from ever moving the playhead
    // again.
    animatingSeek_ = false;
    animatingLoopBack_ = false;
    // A stopped playhead gliding to a clicked time keeps gliding.
    if (animatingPausedSeek_) return;
    if (playheadGlide_) playheadGlide_->post.cancel();
    playheadGlide_.reset();
    placePlayhead();
    return;
  }
  if (animatingPausedSeek_) {  // playback's ticks bring the playhead from here
    if (playheadGlide_) playheadGlide_->post.cancel();
    playheadGlide_.reset();
    animatingPausedSeek_ = false;
  }
  if (!driver_) {
    if (mainLoop_ == nullptr) return;
    driver_ = makePlayheadDriver(*body_, *mainLoop_, 0);
  }
  // Smoothing starts from the player's own time, so the first tick has no old difference to glide
  // away.
  smoothedTime_ = engine_->currentTime();
  reachedEnd_ = false;
  lastTickTime_ = now();
  QPointer<MultiTrackLayoutItem> self(this);
  driver_->onTick = [self] {
    if (!self) return;
    const double at = self->now();
    const double elapsed = at - self->lastTickTime_;
    self->lastTickTime_ = at;
    self->tick(elapsed);
  };
  driver_->start();
}

void MultiTrackLayoutItem::setPlayheadDriver(std::unique_ptr<PlayheadDriving> driver) {
  if (driver_) driver_->stop();
  driver_ = std::move(driver);
  if (playing_ && driver_) {
    // syncPlayback sees a change from stopped to playing and starts the new driver, with onTick
    // set and the clock read afresh.
    playing_ = false;  // starts the new driver
    syncPlayback();
  }
}

// One playback step. The smoothed time advances by the elapsed time and is drawn a little towards
// the player's time, which hides the unevenness of the reported time. A glide owns the playhead
// while it runs, so ticks do nothing until it ends.
void MultiTrackLayoutItem::tick(double elapsed) {
  if (engine_ == nullptr || animatingSeek_ || animatingLoopBack_) return;
  // A stalled frame advances at most 0.1 s, and a clock that ran backwards advances nothing.
  const double dt = std::clamp(std::isfinite(elapsed) ? elapsed : 0.0, 0.0, 0.1);
  const double playerTime = engine_->currentTime();
  smoothedTime_ += dt;
  if (std::fabs(playerTime - smoothedTime_) > 0.25) {
    animateSeek(playerTime);  // a jump too large to smooth away glides
    return;
  }
  // Closes 15% of the gap per tick: with the player at 10.10 and the smoothed time at 10.00 the
  // result is 10.015.
  smoothedTime_ += (playerTime - smoothedTime_) * 0.15;
  placeAt(smoothedTime_);
  followPlayhead(smoothedTime_);
  const double duration = engine_->timelineDuration();
  const auto loop = engine_->loopRange();
  if (loop && loop->start < loop->end) {
    // The player's time decides, not the smoothed one; one wrap is handled once.
    if (playerTime >= loop->end) {
      // The player may still report a time past the loop's end for some ticks after the seek. The
      // flag keeps those ticks from seeking again; it falls when the glide ends or the time is
      // back before the end.
      if (loopFired_) return;
      loopFired_ = true;
      engine_->seek(loop->start);
      animateLoopBack(loop->start, loop->end);
    } else {
      loopFired_ = false;
    }
    // While a valid loop is set, the end of the timeline is not tested, so a loop reaching to the
    // very end wraps and does not stop the engine.
    return;
  }
  if (duration > 0) {
    if (playerTime >= duration) {
      // Asks for the stop once per arrival at the end, even if more ticks come before the engine
      // reports that it has stopped.
      if (!reachedEnd_) {
        reachedEnd_ = true;
        engine_->stop();
      }
    } else {
      reachedEnd_ = false;
    }
  }
}

void MultiTrackLayoutItem::followPlayhead(double time) {
  // Following gives way to a scrub and to any scroll of the host's own. Without the autoScrolling_
  // test each tick during a page turn would start that turn again from the current offset.
  if (!following_ || scrubbing_ || autoScrolling_ || !(pointsPerSecond_ > 0) || !body_) return;
  const double w = body_->width();
  const double documentWidth = std::max(contentWidth(), documentWidth_);
  if (!(w > 0) || !(documentWidth > 0)) return;
  const auto target =
      FollowScroll::targetOrigin(time * pointsPerSecond_, contentX_, w, documentWidth, followConfiguration_);
  if (!target || *target == contentX_) return;
  autoScroll(*target);
}

void MultiTrackLayoutItem::autoScroll(double x) {
  if (!std::isfinite(x)) return;
  autoScrolling_ = true;
  const double from = contentX_;
  startGlide(
      scrollGlide_, followConfiguration_.animationDuration,
      [this, from, x](double eased) { scrollTo(from + (x - from) * eased, contentY_); },
      [this] { autoScrolling_ = false; });
}

// Glides the playhead to a playing position too far off to smooth. If following calls for a page
// turn at that position, the scroll glides at the same time.
void MultiTrackLayoutItem::animateSeek(double time) {
  if (!(pointsPerSecond_ > 0) || !std::isfinite(time) || !body_) {
    smoothedTime_ = time;
    return;
  }
  animatingSeek_ = true;
  // The glide aims where playback will be when it ends, on the page it will then show.
  const double target = time + kSeekGlide;
  const double x = pointsPerSecond_ * target;
  double origin = contentX_;
  bool pageTurn = false;
  const double w = body_->width();
  const double documentWidth = std::max(contentWidth(), documentWidth_);
  if (following_ && !scrubbing_ && !autoScrolling_ && w > 0 && documentWidth > 0) {
    const auto turned = FollowScroll::targetOrigin(x, contentX_, w, documentWidth, followConfiguration_);
    if (turned && *turned != contentX_) {
      origin = *turned;
      pageTurn = true;
    }
  }
  // The target is measured from the origin the page will have after the turn, not from the present
  // one. The 6 is half the 12 pt width of the playhead item, so its centre lands on the time.
  glidePlayheadTo(x - origin - 6, kSeekGlide, [this] {
    animatingSeek_ = false;
    lastTickTime_ = now();  // the glide's time is not playback's
  });
  if (pageTurn) autoScroll(origin);
  // Set ahead to the glide's end: ticks do not advance the time meanwhile, and the first one after
  // it should find only a small difference from the player.
  smoothedTime_ = target;
}

void MultiTrackLayoutItem::animateLoopBack(double loopStart, double loopEnd) {
  if (!(pointsPerSecond_ > 0)) return;
  animatingLoopBack_ = true;
  // A loop shorter than the glide is aimed at its own end: a loop from 5 s to 5.1 s gives 5.1 and
  // not 5.2.
  const double t = std::min(loopEnd, loopStart + kLoopBackGlide);
  glidePlayheadTo(pointsPerSecond_ * t - contentX_ - 6, kLoopBackGlide, [this] {
    animatingLoopBack_ = false;
    loopFired_ = false;
  });
}

void MultiTrackLayoutItem::glidePlayheadTo(double x, double duration, std::function<void()> done) {
  if (!playhead_ || !std::isfinite(x)) {
    // The callers raise a flag before they call and lower it in done, so done must run here too or
    // the playhead would stay locked.
    if (done) done();
    return;
  }
  playhead_->setSize({12, height()});
  playhead_->setVisible(true);
  const double from = playhead_->x();
  startGlide(playheadGlide_, duration, [this, from, x](double eased) { playhead_->setX(from + (x - from) * eased); },
             std::move(done));
}

// Starts a glide in the slot, replacing the one there without running its done. A replacement
// therefore has to lower the same flags itself, as autoScroll does for autoScrolling_. The scroll,
// playhead and highlight have a slot each and can run side by side.
void MultiTrackLayoutItem::startGlide(std::unique_ptr<Glide>& slot, double duration, std::function<void(double)> step,
                                      std::function<void()> done) {
  if (slot) slot->post.cancel();
  slot.reset();
  // With no loop or no duration the end state is applied at once and the slot stays empty, so
  // callers must test the slot before touching the glide.
  if (mainLoop_ == nullptr || !(duration > 0)) {
    step(1);
    if (done) done();
    return;
  }
  slot = std::make_unique<Glide>();
  slot->duration = duration;
  slot->step = std::move(step);
  slot->done = std::move(done);
  scheduleGlide(slot);
}

// Posts one step, and each step posts the next. Progress counts steps: 0.18 s is 10.8 steps, so
// the glide ends on the 11th, with u held at 1.
void MultiTrackLayoutItem::scheduleGlide(std::unique_ptr<Glide>& slot) {
  QPointer<MultiTrackLayoutItem> self(this);
  Glide* glide = slot.get();
  std::unique_ptr<Glide>* where = &slot;
  // A replaced glide's post is cancelled first, so a running one is always the slot's own.
  slot->post = mainLoop_->postDelayed(kGlideStep, [self, glide, where] {
    if (!self || where->get() != glide) return;
    ++glide->ticks;
    const double u = std::min(1.0, glide->ticks / 60.0 / glide->duration);
    glide->step(glide->curve(u));
    // The step runs host code that may stop or replace this glide. The pointer is compared again
    // before use, because glide would then point to a deleted object.
    if (where->get() != glide) return;
    if (u < 1) {
      self->scheduleGlide(*where);
      return;
    }
    // Taken out of the slot before done runs, so that done can start a new glide in the same slot,
    // while the local keeps the finished one alive until done returns.
    const std::unique_ptr<Glide> finished = std::move(*where);
    if (finished->done) finished->done();
  });
}

void MultiTrackLayoutItem::stopGlides() {
  for (std::unique_ptr<Glide>* slot : {&scrollGlide_, &playheadGlide_, &highlightGlide_}) {
    if (*slot) (*slot)->post.cancel();
    slot->reset();
  }
  // The cancelled glides never reach their done callbacks, so their flags are cleared by hand.
  autoScrolling_ = false;
  animatingSeek_ = false;
  animatingLoopBack_ = false;
  animatingPausedSeek_ = false;
}

void MultiTrackLayoutItem::setFollowing(bool following) {
  if (following == following_) return;
  following_ = following;
  // The engine has to be told, because refresh reads following_ back from it and would otherwise
  // undo the change.
  if (engine_ != nullptr) engine_->setFollowingPlayhead(following);
}

void MultiTrackLayoutItem::refreshTrackListHeader() {
  if (engine_ == nullptr || corner_ == nullptr) return;
  // Packs what the header shows into one number: the two counts, then two bits for mute and solo
  // and one for the add button. Anything new passed to setContent has to be added here as well, or
  // the header will not follow it.
  std::size_t signature = engine_->tracks().size();
  signature = signature * 1000003 + engine_->selectedTrackIDs().size();
  signature = signature * 4 + (engine_->hasAnyMute() ? 2 : 0) + (engine_->hasAnySolo() ? 1 : 0);
  signature = signature * 2 + (canAddTrack_ ? 1 : 0);
  if (lastTrackListHeaderSignature_ == signature) return;
  lastTrackListHeaderSignature_ = signature;
  QPointer<MultiTrackLayoutItem> self(this);
  std::function<void()> addTrack;
  if (canAddTrack_) {
    addTrack = [self] {
      if (self) emit self->addTrackRequested();
    };
  }
  corner_->setContent({static_cast<std::int64_t>(engine_->tracks().size()),
                       static_cast<std::int64_t>(engine_->selectedTrackIDs().size()), engine_->hasAnyMute(),
                       engine_->hasAnySolo(), std::move(addTrack),
                       [self] {
                         if (!self || self->engine_ == nullptr) return;
                         // A copy, because removing a track can change the engine's selection
                         // while the loop runs over it.
                         const auto selected = self->engine_->selectedTrackIDs();
                         for (const auto& id : selected) self->engine_->removeTrack(id);
                       },
                       [self] {
                         if (self && self->engine_) self->engine_->clearAllMutes();
                       },
                       [self] {
                         if (self && self->engine_) self->engine_->clearAllSolos();
                       }});
}

void MultiTrackLayoutItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) refresh();
  if (gutter_ && newGeometry.topLeft() != oldGeometry.topLeft()) gutter_->controlFramesMoved();
}

QVariantMap MultiTrackLayoutItem::controlFrames() const { return gutter_ ? gutter_->controlFrames() : QVariantMap(); }

// Places the panes from the host's size, the gutter width and the ruler height. The scroll comes
// after the sizes because its limits use the body's size, and the selection and playhead follow
// the settled offset. The fit comes last, since it may zoom and lay everything out again.
void MultiTrackLayoutItem::layoutPanes() {
  if (!body_) return;
  const double w = width(), h = height(), gw = gutterWidth_, rh = rulerHeight_;
  const QRectF bodyFrame(gw, rh, clamp0(w - gw), clamp0(h - rh));
  if (corner_) corner_->setSize({gw, rh});
  rulerPane_->setPosition({gw, 0});
  rulerPane_->setSize({clamp0(w - gw), rh});
  ruler_->setSize(rulerPane_->size());
  gutterPane_->setPosition({0, rh});
  gutterPane_->setSize({gw, clamp0(h - rh)});
  gutter_->setWidth(gw);
  body_->setPosition(bodyFrame.topLeft());
  body_->setSize(bodyFrame.size());
  for (GridlineItem* grid : {backdrop_, frontGrid_}) {
    grid->setPosition(bodyFrame.topLeft());
    grid->setSize(bodyFrame.size());
  }
  if (overlay_) overlay_->setSize(bodyFrame.size());
  // Starts at the top of the host and not of the body, so the playhead crosses the ruler too; its
  // left edge is the body's, which keeps it off the gutter.
  playheadClip_->setPosition({gw, 0});
  playheadClip_->setSize({clamp0(w - gw), h});
  playhead_->setHeight(h);
  scrollTo(contentX_, contentY_);
  positionSelection();
  placePlayhead();
  followFit();
}

// The one place here that sets contentX_ and contentY_. The offset stays between 0 and the
// document size less the body size: 5000 pt of content in an 800 pt body stops at 4200. An offset
// that is not finite becomes 0.
void MultiTrackLayoutItem::scrollTo(double x, double y) {
  if (!body_) return;
  const double maxX = clamp0(std::max(contentWidth(), documentWidth_) - body_->width());
  const double maxY = clamp0(lanesHeight() + bottomContentInset_ - body_->height());
  const double newX = std::clamp(std::isfinite(x) ? x : 0.0, 0.0, maxX);
  const double newY = std::clamp(std::isfinite(y) ? y : 0.0, 0.0, maxY);
  const bool moved = newX != contentX_ || newY != contentY_;
  contentX_ = newX;
  contentY_ = newY;
  // Runs even when the offset did not change, as the scale, sizes or row height may have. The
  // signal below reports real movement only.
  applyScroll();
  if (moved) emit scrolled();
}

// The lanes item spans only the column window around the visible body (the view plus a view's
// width on each side), never the whole document: at 20,000 pt/s a long timeline is billions of
// points wide, far past what the scene graph's single-precision geometry can place.
void MultiTrackLayoutItem::applyScroll() {
  // First, because the span set on the next line is the planner's column window for this offset.
  updateVirtualization();
  lanes_->setSpan(planner_.columns().value_or(PointRange{contentX_, contentX_ + body_->width()}));
  // The span starts somewhere left of the view, so the item sits at a negative x: a span from 200
  // at contentX_ 1000 puts it at -800.
  lanes_->setPosition({lanes_->originX() - contentX_, -contentY_});
  // The highlight is a child of the lanes, so it must be placed again whenever their span gets a
  // new origin.
  positionSelection();
  if (overlay_) {
    overlay_->setContentOffsetX(contentX_);
    overlay_->setContentOffsetY(contentY_);
  }
  gutter_->setPosition({0, -contentY_});
  ruler_->setContentX(contentX_);
  backdrop_->setContentOffset(contentX_, contentY_);
  // The front grid draws vertical lines only, so the vertical offset is of no use to it.
  frontGrid_->setContentOffset(contentX_, 0);
  placePlayhead();
  if (renamingMarker_) emit markerRenameChanged();  // the field stays on its flag
}

void MultiTrackLayoutItem::wheel(QWheelEvent& event) {
  // The user scrolling during playback takes over from following.
  if (playing_ && following_ && !autoScrolling_ && !(event.modifiers() & Qt::ControlModifier)) setFollowing(false);
  QPointF delta = event.pixelDelta();
  // Touchpads report pixels, which are used as they are. A plain wheel reports angles, 120 units
  // to a notch, and each notch scrolls wheelNotch points.
  if (delta.isNull()) delta = QPointF(event.angleDelta()) / 120.0 * wheelNotch;
  if (event.modifiers() & Qt::ControlModifier) {
    // Ctrl zooms about the pointer (with Shift, the row height), a notch at a time.
    const double notches = event.angleDelta().y() / 120.0;
    const QPointF at = body_->mapFromScene(event.scenePosition());
    if (event.modifiers() & Qt::ShiftModifier) {
      applyVerticalZoom(verticalZoom_ * std::pow(1.25, notches), at.y() + contentY_, at.y());
    } else if (pointsPerSecond_ > 0) {
      fitHolds_ = false;
      stopZoom();
      // Two notches up at 100 pt/s give 100 * 1.5^2 = 225 pt/s, and two notches down undo that.
      // The time under the pointer is worked out at the old scale.
      applyZoom(pointsPerSecond_ * std::pow(1.5, notches), (at.x() + contentX_) / pointsPerSecond_, at.x());
    }
    return;
  }
  // Shift turns a vertical wheel sideways.
  if ((event.modifiers() & Qt::ShiftModifier) && delta.x() == 0) delta = QPointF(delta.y(), 0);
  // Subtracted because a positive delta moves the content right or down, which means a smaller
  // offset.
  scrollTo(contentX_ - delta.x(), contentY_ - delta.y());
}

// Sets the scale and scrolls so that focalTime lies at viewportX again. With 10 s at viewport x
// 300, a zoom to 200 pt/s scrolls to 10 * 200 - 300 = 1700. The refresh must come before the
// scroll, or the offset would be clamped to the width of the old scale.
void MultiTrackLayoutItem::applyZoom(double pointsPerSecond, double focalTime, double viewportX) {
  if (!std::isfinite(pointsPerSecond) || !std::isfinite(focalTime) || !std::isfinite(viewportX)) return;
  const double previous = std::exchange(pointsPerSecond_, std::clamp(pointsPerSecond, minimumZoom_, maximumZoom_));
  zoomStepped();
  refresh();
  scrollTo(focalTime * pointsPerSecond_ - viewportX, contentY_);
  if (pointsPerSecond_ != previous) emit zoomChanged();
}

void MultiTrackLayoutItem::animateZoom(double pointsPerSecond, double focalTime, double viewportX) {
  if (!std::isfinite(pointsPerSecond)) return;  // a zoom of NaN or infinity is refused here
  const double target = std::clamp(pointsPerSecond, minimumZoom_, maximumZoom_);
  // A change of half a point per second or less is too small to animate, and without a loop
  // nothing can; both are applied at once.
  if (std::fabs(target - pointsPerSecond_) <= 0.5 || mainLoop_ == nullptr) {
    stopZoom();
    applyZoom(target, focalTime, viewportX);
    return;
  }
  stopZoom();
  zoomStartPPS_ = pointsPerSecond_;
  zoomTargetPPS_ = target;
  zoomFocalTime_ = focalTime;
  zoomViewportX_ = viewportX;
  zoomTicks_ = 0;
  zoomStep();
}

// One step of 1/60 s on the main loop's clock.
void MultiTrackLayoutItem::zoomStep() {
  QPointer<MultiTrackLayoutItem> self(this);
  zoomTick_ = mainLoop_->postDelayed(std::chrono::microseconds(16667), [self] {
    if (!self) return;
    ++self->zoomTicks_;
    const double u = std::min(1.0, self->zoomTicks_ / 60.0 / zoomDuration);
    const double eased = 1 - std::pow(1 - u, 3);
    // Start and target are members and not captured, so followFit can move the target of a running
    // zoom and the next step heads for it.
    const double pps = self->zoomStartPPS_ + (self->zoomTargetPPS_ - self->zoomStartPPS_) * eased;
    if (u >= 1) {
      self->stopZoom();
      // The last step applies the target itself, not an interpolated value, so the scale ends
      // exactly on it.
      self->applyZoom(self->zoomTargetPPS_, self->zoomFocalTime_, self->zoomViewportX_);
      return;
    }
    self->applyZoom(pps, self->zoomFocalTime_, self->zoomViewportX_);
    self->zoomStep();
  });
}

void MultiTrackLayoutItem::stopZoom() {
  zoomTick_.cancel();
  zoomTick_ = {};
}

// While the scale changes the overlay presents its frames on its own, not with the window's other
// drawing (a lighter build budget); synchronous presentation returns a moment after the last step.
void MultiTrackLayoutItem::zoomStepped() {
  if (overlay_ == nullptr || mainLoop_ == nullptr) return;
  overlay_->setSynchronousPresentation(false);
  // Each step cancels the pending restore and posts a new one, so synchronous presentation returns
  // only when the steps have stopped.
  presentationRestore_.cancel();
  QPointer<MultiTrackLayoutItem> self(this);
  presentationRestore_ = mainLoop_->postDelayed(
      std::chrono::microseconds(static_cast<std::int64_t>(asynchronousPresentationHold * 1e6)), [self] {
        if (!self) return;
        self->presentationRestore_ = {};
        if (self->overlay_) self->overlay_->setSynchronousPresentation(true);
      });
}

void MultiTrackLayoutItem::animatedZoom(double factor) {
  const double w = body_ ? body_->width() : 0;
  if (!(pointsPerSecond_ > 0) || !(w > 1) || !(engine_ && engine_->timelineDuration() > 0)) return;
  fitHolds_ = false;
  const double v = w * 0.5;
  // Zooms about the middle of the view: the time at half the body's width stays there.
  animateZoom(factor * pointsPerSecond_, (contentX_ + v) / pointsPerSecond_, v);
}

void MultiTrackLayoutItem::zoomToSelection() {
  const auto selection = engine_ ? engine_->selection() : std::nullopt;
  const double w = body_ ? body_->width() : 0;
  if (!selection || !(selection->end - selection->start > 0) || !(w > 1) || !(engine_->timelineDuration() > 0)) return;
  fitHolds_ = false;
  // Fits the range to the body with its start at the left edge: 4 s in an 800 pt body gives 200
  // pt/s, before the zoom bounds are applied.
  animateZoom(w / (selection->end - selection->start), selection->start, 0);
}

void MultiTrackLayoutItem::zoomToFit() {
  fitHolds_ = true;
  // Zero matches no usable width or length, so followFit fits again even if neither has changed.
  // If they are not known yet, the held fit waits for a later layout.
  fittedWidth_ = 0;
  fittedDuration_ = 0;
  followFit();
}

// A fit asked for while the window is still being sized, or before the last of an addition's
// decodes has set the length, would otherwise stay at that moment's scale; what the user sees on
// opening would depend on the timing. A running fit is steered to the new target; a settled one
// follows a width at once (as the body is resized) and eases to a new length.
void MultiTrackLayoutItem::followFit() {
  if (!fitHolds_) return;
  const double duration = engine_ ? engine_->timelineDuration() : 0;
  const double w = body_ ? body_->width() : 0;
  if (!(duration > 0) || !(w > 1) || (w == fittedWidth_ && duration == fittedDuration_)) return;
  const bool lengthChanged = duration != fittedDuration_;
  // Stored before applyZoom is called, because that refreshes, lays out and comes back here; the
  // equal pair then ends the recursion.
  fittedWidth_ = w;
  fittedDuration_ = duration;
  // The 1.02 leaves a little room at the end: 100 s in a 1000 pt body gives about 9.8 pt/s, so the
  // content takes about 980 pt.
  const double target = std::clamp(w / (duration * 1.02), minimumZoom_, maximumZoom_);
  if (isZooming()) {
    zoomTargetPPS_ = target;
  } else if (lengthChanged) {
    animateZoom(target, 0, 0);
  } else {
    stopZoom();
    applyZoom(target, 0, 0);
  }
}

void MultiTrackLayoutItem::applyVerticalZoom(double factor, double focalDocY, double viewportY) {
  const double old = verticalZoom_;
  if (!(old > 0) || !std::isfinite(factor)) return;
  const double zoom = std::clamp(factor, minimumVerticalZoom_, maximumVerticalZoom_);
  if (zoom == old) return;
  // Taken after the clamp, so the card height and the focal point move by the factor really
  // applied. From 1 to 1.25, cards of 96 pt become 120, and a focal point at document y 480 and
  // viewport y 200 scrolls to 600 - 200 = 400.
  const double ratio = zoom / old;
  verticalZoom_ = zoom;
  zoomStepped();
  cardHeight_ *= ratio;
  refresh();
  scrollTo(contentX_, focalDocY * ratio - viewportY);
  emit zoomChanged();
}

void MultiTrackLayoutItem::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change != ItemSceneChange) return;
  // The filter moves along with the item: it is taken off the old window before the new one is
  // stored, so keys of a window the item has left no longer reach it. Leaving a window also stops
  // an animated zoom and the drag scrolling.
  if (keyWindow_) keyWindow_->removeEventFilter(this);
  keyWindow_ = value.window;
  if (keyWindow_) {
    keyWindow_->installEventFilter(this);
    chooseBackendForWindow();
  } else {
    stopZoom();
    endDragAutoScroll();
  }
}

bool MultiTrackLayoutItem::childMouseEventFilter(QQuickItem* item, QEvent* event) {
  // Only takes the focus; the press itself goes on to the pane, as the result comes from the base
  // class.
  if (event->type() == QEvent::MouseButtonPress) takeKeyFocusFor(item);
  return QQuickItem::childMouseEventFilter(item, event);
}

// A press on no pane of the host: it takes the focus and lets the press go on to what lies below.
void MultiTrackLayoutItem::mousePressEvent(QMouseEvent* event) {
  takeKeyFocusFor(this);
  event->ignore();
}

void MultiTrackLayoutItem::takeKeyFocusFor(QQuickItem* pressed) {
  // Walks up from the pressed item because the press may land on a child of a text field. The
  // fields are matched by class name, as Qt keeps those classes out of its public headers.
  for (QQuickItem* item = pressed; item != nullptr && item != this; item = item->parentItem()) {
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) return;  // a rename or dB field
  }
  if (!hasActiveFocus()) forceActiveFocus(Qt::MouseFocusReason);
}

bool MultiTrackLayoutItem::eventFilter(QObject* watched, QEvent* event) {
  // The filter sits on the window, so keys arrive here before the focused item gets them.
  // Returning true for a bound key keeps that item from seeing it.
  if (watched == keyWindow_ && event->type() == QEvent::KeyPress) return handleKey(*static_cast<QKeyEvent*>(event));
  return QQuickItem::eventFilter(watched, event);
}

// A key the timeline is bound to is the timeline's while it has the focus, before any window
// shortcut on the same key (the workspace bar's Return for its primary button): accepting the
// override sends the key on as a key press.
bool MultiTrackLayoutItem::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto shortcut = KeyShortcut::from(timelineKeyEventData(*static_cast<QKeyEvent*>(event)));
    if (shortcut && reverseBindings_.contains(*shortcut)) {
      event->accept();
      return true;
    }
  }
  return QQuickItem::event(event);
}

bool MultiTrackLayoutItem::handleKey(QKeyEvent& event) {
  if (keyWindow_ == nullptr) return false;
  // A focused text field gets its keys; so does any control outside the timeline.
  QQuickItem* focus = keyWindow_->activeFocusItem();
  if (focus != nullptr) {
    if (focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit")) return false;
    // The timeline takes a key when the focus is on itself, inside it, on an item that contains
    // it, or on the window's root. With no focus item at all it takes the key too.
    const bool related = focus == this || isAncestorOf(focus) || focus->isAncestorOf(this) ||
                         focus == keyWindow_->contentItem();
    if (!related) return false;
  }
  const auto shortcut = KeyShortcut::from(timelineKeyEventData(event));
  if (!shortcut) return false;
  const auto found = reverseBindings_.find(*shortcut);
  if (found == reverseBindings_.end()) return false;
  dispatch(found->second);
  return true;
}

void MultiTrackLayoutItem::dispatch(TimelineShortcut action) {
  const double h = body_ ? body_->height() : 0;
  switch (action) {
    case TimelineShortcut::zoomIn:
      animatedZoom(1.5);
      return;
    case TimelineShortcut::zoomOut:
      // The inverse of 1.5, so that zooming in and then out returns to the same scale. Below, 0.8
      // undoes 1.25 in the same way.
      animatedZoom(2.0 / 3.0);
      return;
    case TimelineShortcut::zoomToSelection:
      zoomToSelection();
      return;
    case TimelineShortcut::verticalZoomIn:
      applyVerticalZoom(verticalZoom_ * 1.25, contentY_ + h * 0.5, h * 0.5);
      return;
    case TimelineShortcut::verticalZoomOut:
      applyVerticalZoom(verticalZoom_ * 0.8, contentY_ + h * 0.5, h * 0.5);
      return;
    case TimelineShortcut::clearSelection:
      if (engine_ != nullptr) engine_->clearSelection();
      return;
    case TimelineShortcut::goToStart:
    case TimelineShortcut::goToEnd:
    case TimelineShortcut::nudgeBackward:
    case TimelineShortcut::nudgeForward:
      seekByKey(action);
      return;
    default:
      if (engine_ != nullptr) engine_->perform(action, nudgeInterval_);
      // The action may have moved a stopped playhead, and this shows it without waiting for the
      // queued refresh.
      placePlayhead();
      return;
  }
}

// A transport key moves the player; a stopped playhead that moved is placed and brought into view.
void MultiTrackLayoutItem::seekByKey(TimelineShortcut action) {
  if (engine_ == nullptr) return;
  const double before = engine_->currentTime();
  engine_->perform(action, nudgeInterval_);
  const double after = engine_->currentTime();
  // During playback the ticks move the playhead, and a key that changed nothing must not scroll
  // the view back to it.
  if (playing_ || engine_->isPlaying() || after == before) return;
  placeAt(after);
  revealPlayhead(false);
}

void MultiTrackLayoutItem::performSeek(double time, bool animated) {
  if (engine_ == nullptr) return;
  // With a range selected, a click or a scrub's release only clears the range; the player stays
  // where it is and the next one seeks.
  if (engine_->selection()) {
    engine_->clearSelection();
    return;
  }
  engine_->seek(time);
  if (!animated || playing_ || engine_->isPlaying() || !(pointsPerSecond_ > 0) || !std::isfinite(time)) return;
  animatingPausedSeek_ = true;
  // Aims at the time the engine reports after the seek, which need not be the time asked for. The
  // flag keeps scrolls and refreshes from placing the playhead there at once.
  glidePlayheadTo(engine_->currentTime() * pointsPerSecond_ - contentX_ - 6, kSeekGlide,
                  [this] { animatingPausedSeek_ = false; });
}

void MultiTrackLayoutItem::revealPlayhead(bool animated) {
  const double w = body_ ? body_->width() : 0;
  if (engine_ == nullptr || !(pointsPerSecond_ > 0) || !(w > 0)) return;
  const double x = engine_->currentTime() * pointsPerSecond_;
  // The margin is 15% of the view but at most 80 pt: 60 in a 400 pt view, 80 in an 800 pt one. In
  // the latter, from origin 0, a playhead at x 1000 scrolls to 1000 - 800 + 80 = 280.
  const double margin = std::min(0.15 * w, 80.0);
  const double origin = contentX_;
  double target = origin;
  if (x < origin + margin) {
    target = x - margin;
  } else if (x > origin + w - margin) {
    target = x - w + margin;
  }
  const double documentWidth = std::max(contentWidth(), documentWidth_);
  // Held within the document, so near either end the playhead may stay closer to the edge than the
  // margin.
  target = std::min(std::max(documentWidth - w, 0.0), std::max(target, 0.0));
  if (target == origin || !std::isfinite(target)) return;
  if (animated) {
    autoScroll(target);
    return;
  }
  autoScrolling_ = true;
  scrollTo(target, contentY_);
  autoScrolling_ = false;
}

void MultiTrackLayoutItem::updateVirtualization() {
  if (!body_) return;
  const bool gpu = backend_ == ResolvedWaveformBackend::metal;
  const auto rows = planner_.updateRows(contentY_, contentY_ + body_->height(), cardHeight_, gpu, now());
  // The planner has put off the row change, and no further scroll may come to ask again, so a
  // later retry is posted.
  if (rows == VirtualizationPlanner::RowDecision::held) scheduleQuietRowUpdate();
  // Called on its own line, since inside the || below a row change would skip it and leave the
  // columns out of date.
  const bool columns = planner_.updateColumns(contentX_, contentX_ + body_->width());
  if (rows == VirtualizationPlanner::RowDecision::changed || columns) publishSoon();
}

// Hands the planned windows to the panes on a later turn of the event loop and not in the middle
// of a scroll or layout. The planner is read when the call runs, so several changes in one turn
// publish just the last plan.
void MultiTrackLayoutItem::publishSoon() {
  if (publishPending_) return;
  publishPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        publishPending_ = false;
        if (planner_.rows()) {
          rowWindow_.setVisibleRows(planner_.rows());
          gutterRowWindow_.setVisibleRows(planner_.rows());
        }
        if (planner_.columns()) columnWindow_.setVisiblePoints(planner_.columns());
      },
      Qt::QueuedConnection);
}

// Seconds on the engine's clock: the views' ticks and velocities follow the injected time.
double MultiTrackLayoutItem::now() const {
  const auto at = engine_ != nullptr ? engine_->clock().now().time_since_epoch()
                                     : std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration<double>(at).count();
}

void MultiTrackLayoutItem::scheduleQuietRowUpdate() {
  if (mainLoop_ == nullptr) return;
  // Each held decision restarts the 120 ms wait, so the update runs once the requests have paused
  // for that long.
  quietRowTick_.cancel();
  QPointer<MultiTrackLayoutItem> self(this);
  quietRowTick_ = mainLoop_->postDelayed(std::chrono::milliseconds(120), [self] {
    if (!self) return;
    self->quietRowTick_ = {};
    self->updateVirtualization();
  });
}

void MultiTrackLayoutItem::previewSelection(double from, double to) {
  if (!(pointsPerSecond_ > 0)) return;
  const TimeRange range = TimeRange::from(from, to);
  ruler_->setSelection(range);
  // While this is set, positionSelection shows it in place of the engine's range, so scrolling or
  // a refresh in the middle of a sweep keeps the preview on screen.
  previewRange_ = range;
  placeSelection(range);
  emit selectingRange(true, range.start, range.end);
}

void MultiTrackLayoutItem::endSelectionPreview() {
  // Has to be cleared before positionSelection, which would otherwise draw the preview again.
  previewRange_.reset();
  ruler_->setSelection(engine_ ? engine_->selection() : std::nullopt);
  positionSelection();
  emit selectingRange(false, 0, 0);
}

void MultiTrackLayoutItem::positionSelection() {
  const std::optional<TimeRange> committed = engine_ ? engine_->selection() : std::nullopt;
  // Only the clear of a committed range fades, and only when its caller asked for it.
  const bool cleared = std::exchange(hadSelection_, committed.has_value()) && !committed;
  const double fade = cleared && !reduceMotion_ ? engine_->selectionClearFade() : 0;
  placeSelection(previewRange_ ? previewRange_ : committed, previewRange_ ? 0 : fade);
}

// The highlight covers only the part of the range inside the lanes' span.
void MultiTrackLayoutItem::placeSelection(const std::optional<TimeRange>& range, double fade) {
  if (selection_ == nullptr) return;
  const double origin = lanes_->originX();
  // Cut to the span: with an origin of 1000, a width of 2400 and 100 pt/s, a range from 5 s to 50
  // s covers 1000 to 3400, so the highlight sits at x 0 and is 2400 wide. A range wholly outside
  // the span has no width left and is hidden.
  const double left = range ? std::max(range->start * pointsPerSecond_, origin) : 0;
  const double right = range ? std::min(range->end * pointsPerSecond_, origin + lanes_->width()) : 0;
  if (!range || !(pointsPerSecond_ > 0) || !(right > left)) {
    // The fade is asked for only by the first call after the clear. Scrolls and layouts during it
    // call again with 0 and would hide the highlight too early.
    if (highlightGlide_) return;  // a fading highlight stays where it was until it is gone
    if (fade > 0 && selection_->isVisible()) {
      startGlide(highlightGlide_, fade, [this](double eased) { selection_->setOpacity(1 - eased); },
                 [this] {
                   selection_->setVisible(false);
                   selection_->setOpacity(1);
                 });
      // startGlide makes the glide, so its curve can be set only now; the first step is still a
      // pending post. The slot is empty if the fade was applied at once.
      if (highlightGlide_) highlightGlide_->curve = easeInOut;
      return;
    }
    selection_->setVisible(false);
    return;
  }
  // A new range ends a fade part of the way through. Its done does not run, so the opacity is put
  // back to 1 here.
  if (highlightGlide_) highlightGlide_->post.cancel();
  highlightGlide_.reset();
  selection_->setOpacity(1);
  selection_->setPosition({left - origin, 0});
  selection_->setSize({right - left, lanesHeight()});
  selection_->setVisible(true);
}

void MultiTrackLayoutItem::placePlayhead() {
  // A gliding playhead is not put back by a scroll.
  if (engine_ == nullptr || animatingSeek_ || animatingLoopBack_ || animatingPausedSeek_) return;
  placeAt(playing_ ? smoothedTime_ : engine_->currentTime());
}

void MultiTrackLayoutItem::placeAt(double time) {
  // While the user holds the handle its position is theirs, and neither ticks nor scrolls may move
  // it.
  if (!playhead_ || scrubbing_ || !(pointsPerSecond_ > 0)) return;
  const double x = time * pointsPerSecond_ - contentX_;
  if (!std::isfinite(x)) return;
  playhead_->setSize({12, height()});
  playhead_->setX(x - 6);
  playhead_->setVisible(true);
}

// The auto-scroll ticks 60 times a second on the main loop's clock while a drag asks for it.
void MultiTrackLayoutItem::scheduleDragAutoScroll() {
  if (mainLoop_ == nullptr || !edgeScroller_.isActive()) return;
  QPointer<MultiTrackLayoutItem> self(this);
  dragScrollTick_ = mainLoop_->postDelayed(std::chrono::microseconds(16667), [self] {
    // Tested again when the post runs, as the drag may have ended in between; not posting another
    // step is what stops the chain.
    if (!self || !self->edgeScroller_.isActive()) return;
    self->dragAutoScrollTick();
    self->scheduleDragAutoScroll();
  });
}

void MultiTrackLayoutItem::endDragAutoScroll() {
  dragScrollTick_.cancel();
  dragScrollTick_ = {};
  autoScrolling_ = false;
}

void MultiTrackLayoutItem::dragAutoScrollTick() {
  if (window() == nullptr || !body_) return;
  // Asks for the cursor's position on each tick, because a pointer held still near the edge sends
  // no move events while the scrolling has to go on. It is mapped to the host's coordinates, in
  // which the body's top and bottom are given below.
  const QPointF pointer = mapFromGlobal(QCursor::pos());
  const double step = VirtualizationPlanner::autoScrollStepAt(pointer.y(), body_->y(), body_->y() + body_->height());
  if (step != 0) scrollTo(contentX_, contentY_ + step);
}

}  // namespace orvin::editor
