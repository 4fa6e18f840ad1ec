/*
 * Keeps one card per clip that both windows let through, and paints the selection tint and drop
 * highlight under those cards. The setters put new state into the controller or a member and then
 * either run syncCards, which builds, binds, keeps or drops cards, or hand a single value straight
 * to the existing ones. Card gestures travel the other way, through the reports set in bindCard,
 * to the controller, whose onClipDragChanged raises the dragged card and retargets the highlight.
 * A card in mid-gesture is left out of rebinding and removal until its gestureFinished signal
 * brings another syncCards.
 */
#include "OrvinEditorEngine/Views/Timeline/Panes/LanesItem.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGNode>
#include <QSGRectangleNode>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "OrvinEditorEngine/Views/EditorInk.h"
#include "OrvinEditorEngine/Views/Waveform/ClipRenderOverrideStore.h"
#include "OrvinEditorEngine/Views/Timeline/MultiTrack/VirtualizationWindow.h"
#include "OrvinEditorEngine/Views/Timeline/Track/ClipCardItem.h"
#include "OrvinEditorEngine/Views/TimelineKeyEvent.h"

namespace orvin::editor {

namespace {

constexpr double kTintOpacity = 0.1;
constexpr double kFitsOpacity = 0.18;
constexpr double kRefusedOpacity = 0.16;
const QColor kSystemGreen{52, 199, 89};
const QColor kSystemRed{255, 59, 48};
// The drop highlight's fades and moves between lanes.
constexpr int kGlowMilliseconds = 150;

QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

// A busy card is neither rebound nor removed by syncCards. A card that has no controller yet
// counts as idle.
bool isBusy(ClipCardItem& card) {
  return card.controller() && (card.controller()->isBodyDragging() || card.controller()->isTrimming());
}

// NaN, infinity and negative values all become 0, so sizes built from the inputs stay usable as
// item geometry.
double finiteOrZero(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

}  // namespace

// The item's own scroller and range selection are declared before controller_, so they are
// constructed before it and destroyed after it.
LanesItem::LanesItem(QQuickItem* parent)
    : QQuickItem(parent), controller_(std::make_unique<LanesController>(ownScroller_, ownRangeSelection_)) {
  setFlag(ItemHasContents, true);
  setAcceptedMouseButtons(Qt::LeftButton);
  controller_->onClipDragChanged = [this] {
    // The dragged clip's cards stay above the lanes below them.
    const auto& drag = controller_->clipDrag();
    for (auto& [id, card] : cards_) {
      if (card) card->setZ(drag && id == drag->clipID ? 1 : 0);
    }
    followDropHighlight();
    update();
  };
  glow_.setStartValue(0.0);
  glow_.setEndValue(1.0);
  glow_.setDuration(kGlowMilliseconds);
  // The curve's control points (0, 0) and (0.58, 1) make the fade start fast and slow down towards
  // its end.
  QEasingCurve easeOut(QEasingCurve::BezierSpline);
  easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  glow_.setEasingCurve(easeOut);
  connect(&glow_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    glowProgress_ = value.toDouble();
    update();
  });
}

// Blends the two ends of the animation by glowProgress_. Half way from y 0 to y 80 it gives y 40.
// It reads state and changes none, so painting and retargeting see the same values.
LanesItem::DropGlow LanesItem::drawnDropHighlight() const {
  const double t = glowProgress_;
  const auto mix = [t](double from, double to) { return from + (to - from) * t; };
  // An end without a valid colour borrows the other end's, so a fade never blends through the
  // black components of a default QColor. If both are invalid the result stays invalid and nothing
  // is painted.
  const QColor from = glowFrom_.color.isValid() ? glowFrom_.color : glowTo_.color;
  const QColor to = glowTo_.color.isValid() ? glowTo_.color : from;
  QColor color;
  if (to.isValid()) {
    color = QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF())), static_cast<float>(mix(from.greenF(), to.greenF())),
                             static_cast<float>(mix(from.blueF(), to.blueF())), static_cast<float>(mix(from.alphaF(), to.alphaF())));
  }
  return {mix(glowFrom_.y, glowTo_.y), color, mix(glowFrom_.opacity, glowTo_.opacity)};
}

// Works out where the highlight should be, then either jumps there or starts the animation from
// what is drawn now. For target lane 2 and a card height of 80 the target's y is 160.
void LanesItem::followDropHighlight() {
  const auto& drag = controller_->clipDrag();
  // Has to be read before glowFrom_, glowTo_ or glowProgress_ change, since it is computed from
  // them.
  const DropGlow now = drawnDropHighlight();
  // Without a drag, or when the controller gives no answer for the lane, this stands: same place
  // and colour, opacity 0, which is a fade-out on the spot.
  DropGlow target{now.y, now.color, 0};
  if (drag) {
    if (const auto fits = controller_->dropHighlight(drag->targetLane)) {
      target = {static_cast<double>(drag->targetLane) * finiteOrZero(controller_->inputs().cardHeight),
                *fits ? withAlpha(kSystemGreen, kFitsOpacity) : withAlpha(kSystemRed, kRefusedOpacity), 1};
    }
  }
  // A drag's first target is recorded as it stands.
  const bool first = drag.has_value() && !dragging_;
  // Updated ahead of the early return below, so a drag that begins without a highlight has used up
  // its first call, and a highlight appearing later fades in.
  dragging_ = drag.has_value();
  // Repeated drag reports over one lane end here and leave a running animation alone instead of
  // restarting it.
  if (target == glowTo_) return;
  glow_.stop();
  if (reduceMotion_ || first) {
    // Equal ends with progress 1 make drawnDropHighlight return the target itself. The repaint
    // comes from the update() in onClipDragChanged.
    glowFrom_ = glowTo_ = target;
    glowProgress_ = 1;
    return;
  }
  // Starting from the drawn state keeps a change of target in mid-flight free of jumps.
  glowFrom_ = now;
  // A highlight that comes fades in where it stands; one that goes fades where it stood.
  if (now.opacity <= 0) {
    glowFrom_.y = target.y;
    glowFrom_.color = target.color;
  }
  glowTo_ = target;
  glowProgress_ = 0;
  glow_.start();
}

// Defined here because the header only forward-declares QQmlComponent, and destroying
// cardComponent_ needs the complete type.
LanesItem::~LanesItem() = default;

// A null argument falls back to the item's own object. Shared ones are held as raw pointers and
// are not owned.
void LanesItem::setShared(EdgeAutoScroller* edgeScroller, RangeSelectionController* rangeSelection) {
  edgeScroller_ = edgeScroller ? edgeScroller : &ownScroller_;
  rangeSelection_ = rangeSelection ? rangeSelection : &ownRangeSelection_;
  auto replacement = std::make_unique<LanesController>(*edgeScroller_, *rangeSelection_);
  // Engine, inputs and the drag callback are taken over before the assignment below destroys the
  // old controller. The callback captures the item, not the controller, so it stays valid after
  // the move.
  replacement->setEngine(controller_->engine());
  replacement->setInputs(controller_->inputs());
  replacement->onClipDragChanged = std::move(controller_->onClipDragChanged);
  controller_ = std::move(replacement);
  syncCards();
}

// With a null engine syncCards finds nothing to show and drops the cards that are not busy.
void LanesItem::setEngine(MultiTrackEngine* engine) {
  controller_->setEngine(engine);
  syncCards();
}

void LanesItem::setInputs(LanesInputs inputs) {
  // Compared before setInputs overwrites the old order version. The flag holds only for the
  // syncCards call below, so a later sync caused by scrolling does not make cards spring.
  reordered_ = inputs.orderVersion != controller_->inputs().orderVersion;
  controller_->setInputs(std::move(inputs));
  applyGeometry();
  syncCards();
  reordered_ = false;
  update();
}

void LanesItem::applyGeometry() {
  const LanesInputs& inputs = controller_->inputs();
  const double full = finiteOrZero(inputs.timelineWidth);
  // The span is cut at the timeline's end: with a width of 1000, a span of 800 to 1200 gives 200,
  // and one that starts past 1000 gives 0.
  setWidth(span_ ? std::max(0.0, std::min(span_->upper, full) - span_->lower) : full);
  setHeight(finiteOrZero(static_cast<double>(inputs.tracks.size()) * inputs.cardHeight));
}

// Infinity means that cards have no right-hand limit when there is no span.
double LanesItem::spanRight() const {
  return span_ ? span_->upper : std::numeric_limits<double>::infinity();
}

void LanesItem::setSpan(std::optional<PointRange> span) {
  // A non-finite or reversed span is dropped and the previous one stays. An empty span, with equal
  // ends, is accepted, and nullopt clears the span.
  if (span && !(std::isfinite(span->lower) && std::isfinite(span->upper) && span->upper >= span->lower)) return;
  if (span == span_) return;
  span_ = span;
  applyGeometry();
  // Busy cards move too: they stay where the pointer holds them.
  for (auto& [id, card] : cards_) {
    // Given to the cards directly, because syncCards would pass over the busy ones.
    if (card) card->setSpan(originX(), spanRight());
  }
  update();
}

void LanesItem::setWindows(RowVirtualizationWindow* rows, ColumnVirtualizationWindow* columns) {
  // Removes all connections from the old window to this item. Without this, setting the same
  // window twice would run syncCards twice per change. The QPointer is null if the window has been
  // destroyed.
  if (rowWindow_) disconnect(rowWindow_, nullptr, this, nullptr);
  if (columnWindow_) disconnect(columnWindow_, nullptr, this, nullptr);
  rowWindow_ = rows;
  columnWindow_ = columns;
  if (rows) connect(rows, &RowVirtualizationWindow::visibleRowsChanged, this, &LanesItem::syncCards);
  if (columns) connect(columns, &ColumnVirtualizationWindow::visiblePointsChanged, this, &LanesItem::syncCards);
  syncCards();
}

void LanesItem::setWaveformBackend(ResolvedWaveformBackend backend) {
  backend_ = backend;
  for (auto& [id, card] : cards_) {
    if (card) card->setWaveformBackend(backend);
  }
}

void LanesItem::setClipOverrides(std::shared_ptr<ClipRenderOverrideStore> store) {
  // Cards learn of the new store when syncCards rebinds them. A busy card keeps its earlier
  // reports until its gesture ends.
  clipOverrides_ = std::move(store);
  syncCards();
}

void LanesItem::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  for (auto& [id, card] : cards_) {
    if (card) card->setDark(dark);
  }
  emit appearanceChanged();
  // The tint has to be repainted too, since its legible colour depends on dark_.
  update();
}

// The cards follow the panel's reduce-motion setting: no lift and a grip that shows at once.
void LanesItem::setReduceMotion(bool reduce) {
  if (reduce == reduceMotion_) return;
  reduceMotion_ = reduce;
  for (auto& [id, card] : cards_) {
    if (card) card->setReduceMotion(reduce);
  }
  emit appearanceChanged();
}

ClipCardItem* LanesItem::card(const platform::Uuid& clipID) const {
  const auto found = cards_.find(clipID);
  // Also null when the entry exists but its card has been destroyed, as the map holds QPointers.
  return found == cards_.end() ? nullptr : found->second.data();
}

// Both windows must be set, otherwise no clip gets a card. A clip from 2 s to 5 s at 100 points
// per second is tested as 200 to 500.
bool LanesItem::materializes(std::int64_t lane, const TrackClip& clip) const {
  if (!rowWindow_ || !columnWindow_ || !rowWindow_->materializes(lane)) return false;
  const double pps = controller_->inputs().pointsPerSecond;
  return columnWindow_->materializes(clip.startTime * pps, clip.endTime() * pps);
}

// The component is compiled on first use and then reused for later cards. Returns null when the
// item has no QML engine or when the created object is not a ClipCardItem.
ClipCardItem* LanesItem::makeCard() {
  if (!cardComponent_) {
    QQmlEngine* engine = qmlEngine(this);
    if (engine == nullptr) return nullptr;
    cardComponent_ = std::make_unique<QQmlComponent>(engine);
    cardComponent_->setData("import OrvinEditor.Timeline\nTrackCard {}", QUrl());
  }
  QObject* made = cardComponent_->create(qmlContext(this));
  auto* card = qobject_cast<ClipCardItem*>(made);
  if (card == nullptr) {
    delete made;
    return nullptr;
  }
  // The QObject parent owns the card's lifetime, while the parent item below puts it into the
  // scene. Both are needed.
  card->setParent(this);
  card->setParentItem(this);
  card->setTimelineSpace(this);
  // What arrived while the card was under the pointer is applied once its gesture is over.
  connect(card, &ClipCardItem::gestureFinished, this, &LanesItem::syncCards, Qt::QueuedConnection);
  return card;
}

// Gives a card its callbacks, content and position. The engine must not be null, as it is
// dereferenced here; syncCards checks that first. The callbacks copy clip, track and lane, so a
// running gesture goes on reporting the values it started with even if the inputs are replaced
// meanwhile.
void LanesItem::bindCard(ClipCardItem& card, const Track& track, std::int64_t lane, const TrackClip& clip,
                         bool springs) {
  const LanesInputs& inputs = controller_->inputs();
  ClipCardReports reports;
  LanesController* lanes = controller_.get();
  reports.onBodyDragChanged = [lanes, clip, lane](double dy) { lanes->clipDragChanged(clip, lane, dy); };
  reports.onBodyDragEnded = [lanes, clip, track, lane](double dx, double dy) {
    lanes->clipDragEnded(clip, track, lane, dx, dy);
  };
  reports.onBodyDragReset = [lanes] { lanes->clipDragReset(); };
  reports.onSelectChanged = [lanes](double a, double b) { lanes->sweepChanged(a, b); };
  reports.onSelectEnded = [lanes](double a, double b) { lanes->sweepEnded(a, b); };
  reports.onSelectReset = [lanes] { lanes->sweepReset(); };
  if (clipOverrides_) {
    // Held weakly so that cards do not keep the store alive. Once it is gone, previews are
    // silently dropped.
    std::weak_ptr<ClipRenderOverrideStore> store = clipOverrides_;
    reports.onOverride = [store](const ClipPreview& p) {
      if (auto s = store.lock()) {
        s->update({p.clipID, p.previewStartTime, p.previewDuration, p.previewSourceStart, p.offsetX, p.offsetY});
      }
    };
    reports.onOverrideEnded = [store] {
      if (auto s = store.lock()) s->gestureEnded();
    };
    reports.onOverrideCancelled = [store] {
      if (auto s = store.lock()) s->gestureCancelled();
    };
  }
  card.setReports(std::move(reports));
  card.setClip(*controller_->engine(), {clip, inputs.pointsPerSecond, inputs.selectedClipID == clip.id,
                                        inputs.allowsClipHorizontalMove, inputs.allowsClipLaneMove});
  card.setCategoryRGB(track.category.color);
  card.setWaveformBackend(backend_);
  card.setWaveformStyle(inputs.renderMode, inputs.waveformDisplayScale);
  card.setDark(dark_);
  card.setReduceMotion(reduceMotion_);
  // Set before moveToRow, so the card already knows whether this row change should spring.
  card.setReordering(springs);
  // Lane 2 at a card height of 80 puts the card at 2 * 80 + 5 = 165, and its height below becomes
  // 80 - 10 = 70.
  card.moveToRow(static_cast<double>(lane) * inputs.cardHeight + cardInset);
  card.setPlacement(clip.startTime * inputs.pointsPerSecond, originX(), spanRight());
  card.setHeight(std::max(0.0, inputs.cardHeight - 2 * cardInset));
}

// Runs in two passes: the first builds and binds a card for each clip inside both windows, the
// second removes entries that the first did not mark as shown. It works from the current state
// alone, so it can be called after any change.
void LanesItem::syncCards() {
  std::unordered_set<platform::Uuid> shown;
  std::unordered_set<platform::Uuid> present;  // every clip of the tracks, in the windows or not
  if (controller_->engine() != nullptr) {
    const auto& tracks = controller_->inputs().tracks;
    for (std::size_t lane = 0; lane < tracks.size(); ++lane) {
      for (const TrackClip& clip : tracks[lane].clips) {
        present.insert(clip.id);
        if (!materializes(static_cast<std::int64_t>(lane), clip)) continue;
        // This inserts an empty slot for a new clip. If makeCard fails, the slot is not marked as
        // shown and the second pass erases it.
        auto& slot = cards_[clip.id];
        // Remembered because a fresh card has no earlier row to spring from and may fade in
        // instead.
        const bool made = !slot;
        if (made) slot = makeCard();
        if (!slot) continue;
        // A card under the pointer keeps its inputs and reports (one of them may be running now).
        if (!isBusy(*slot)) bindCard(*slot, tracks[lane], static_cast<std::int64_t>(lane), clip, reordered_ && !made);
        if (made) {
          // Cards fade in as they come into the windows, unless the GPU overlay draws them.
          if (backend_ == ResolvedWaveformBackend::shapeLayers) slot->fadeIn();
        }
        shown.insert(clip.id);
      }
    }
  }
  for (auto it = cards_.begin(); it != cards_.end();) {
    ClipCardItem* card = it->second.data();
    // A busy card stays even if its clip has left the tracks, until the sync that follows its
    // gesture.
    if (shown.contains(it->first) || (card && isBusy(*card))) {
      ++it;
      continue;
    }
    if (card && backend_ == ResolvedWaveformBackend::shapeLayers && !present.contains(it->first)) {
      // A lane that goes (or a clip taken from one) fades its cards out over 0.22 s; one that
      // only left the windows goes at once. The fading card takes no more input.
      card->setEnabled(false);
      // The map entry is erased right away while the card lives on as a child of the item until
      // the fade ends. If the clip returns in that time, it gets a new card.
      connect(card, &ClipCardItem::fadedOut, card, &QObject::deleteLater);
      card->fadeOut();
    } else if (card) {
      // Leaves the scene immediately, while the deletion waits for the event loop.
      card->setParentItem(nullptr);
      card->deleteLater();
    }
    it = cards_.erase(it);
  }
}

// With a threaded render loop this runs on the render thread while the GUI thread is blocked,
// which is why it may read the item's members. Tints are added first, so the drop highlight lies
// over them.
QSGNode* LanesItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  delete old;  // a handful of rectangles: rebuilt whole on each change
  auto* root = new QSGNode;
  const LanesInputs& inputs = controller_->inputs();
  const double laneHeight = finiteOrZero(inputs.cardHeight);
  auto addRect = [&](double y, const QColor& color) {
    QSGRectangleNode* node = window()->createRectangleNode();
    node->setRect(QRectF(0, y, width(), laneHeight));
    node->setColor(color);
    root->appendChildNode(node);
  };
  for (std::size_t lane = 0; lane < inputs.tracks.size(); ++lane) {
    const Track& track = inputs.tracks[lane];
    const double y = static_cast<double>(lane) * laneHeight;
    if (inputs.selectedTrackIDs.contains(track.id)) {
      const std::uint32_t rgb = EditorInk::legible(track.category.color, dark_, EditorInk::ContrastTarget::graphic);
      addRect(y, withAlpha(QColor(static_cast<QRgb>(rgb)), kTintOpacity));
    }
  }
  // Below the cards, which are children of the item.
  const DropGlow glow = drawnDropHighlight();
  // The two opacities multiply: the green's 0.18 at half fade is painted at 0.09.
  if (glow.opacity > 0 && glow.color.isValid()) addRect(glow.y, withAlpha(glow.color, glow.color.alphaF() * glow.opacity));
  return root;
}

// Only records the press; selecting and seeking wait for the release. Without tracks the event is
// ignored, so it can go on to an item underneath.
void LanesItem::mousePressEvent(QMouseEvent* event) {
  if (controller_->inputs().tracks.empty()) {
    event->ignore();
    return;
  }
  pressPosition_ = event->position();
  pressed_ = true;
  event->accept();
}

void LanesItem::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_) return;
  pressed_ = false;
  const double laneHeight = controller_->inputs().cardHeight;
  if (!(std::isfinite(laneHeight) && laneHeight > 0)) return;
  // The lane comes from the press, not the release: y 170 at a height of 80 gives lane 2. It stays
  // a double until the range check has passed, because converting an out-of-range value to an
  // integer is undefined.
  const double lane = std::floor(pressPosition_.y() / laneHeight);
  if (!(lane >= 0 && lane < static_cast<double>(controller_->inputs().tracks.size()))) return;
  // Travel is a difference and needs no offset, but the release x passed below is shifted by
  // originX() from item to document coordinates.
  const QPointF travel = event->position() - pressPosition_;
  controller_->emptyLaneReleased(static_cast<std::int64_t>(lane), travel.x(), travel.y(), event->position().x() + originX(),
                                 timelineModifierFlags(event->modifiers()));
}

}  // namespace orvin::editor
