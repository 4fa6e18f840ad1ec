/*
 * Translates pointer events into calls on a ClipCardController and turns the controller's answers
 * into geometry, colours and a painted waveform for the view. Changes to the clip, colours or
 * gesture end in cardChanged: place() then cuts the card to the span, emitting spanChanged if the
 * cut differs, and syncWaveform() updates or removes the waveform. place() is connected first, in
 * the constructor, because syncWaveform() reads the cut it computes. press_ holds the gesture from
 * press to release or cancel. Until setClip() has made a controller, presses are ignored and the
 * card is 0 wide.
 */
#include "OrvinEditorEngine/Views/Timeline/Track/ClipCardItem.h"

#include <QCursor>
#include <QHoverEvent>
#include <QMouseEvent>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "OrvinEditorEngine/Models/TrackModel.h"
#include "OrvinEditorEngine/Views/EditorInk.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformCanvasItem.h"
#include "OrvinEditorEngine/Views/TimelineKeyEvent.h"

namespace orvin::editor {

namespace {

// A trim starts once the pointer has travelled this far (points) from the press.
constexpr double kTrimStartDistance = 1.0;
constexpr double kDebugOverlayOpacity = 0.5;

// QColor drops the alpha byte of a QRgb and gives an opaque colour, so 0x808080 with its zero top
// byte is solid grey.
QColor cardColor(std::uint32_t rgb) { return QColor(static_cast<QRgb>(rgb)); }

}  // namespace

// Only the exact text "1" turns this on; "true" or an unset variable leaves it off. The static is
// filled at the first call, so a later change of the variable has no effect.
bool waveformDebugOverlayEnabled() {
  static const bool enabled = [] {
    const char* value = std::getenv("ORVINEDITOR_WAVEFORM_DEBUG_OVERLAY");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return enabled;
}

ClipCardItem::ClipCardItem(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptHoverEvents(true);
  // Placed before any binding of the card's view reads the width.
  connect(this, &ClipCardItem::cardChanged, this, &ClipCardItem::place);
}

void ClipCardItem::setPlacement(double documentX, double spanLeft, double spanRight) {
  placement_ = Placement{documentX, spanLeft, spanRight};
  place();
}

void ClipCardItem::setSpan(double spanLeft, double spanRight) {
  // Without a placement there is no document x to cut against, so setPlacement() must come first.
  if (!placement_) return;
  placement_->spanLeft = spanLeft;
  placement_->spanRight = spanRight;
  place();
}

void ClipCardItem::setReordering(bool reordering) {
  if (reordering == reordering_) return;
  reordering_ = reordering;
  emit reorderingChanged();
}

void ClipCardItem::moveToRow(double y) {
  // Compares with the last target and not with y(), which can still be on its way there, so asking
  // for the same row twice does not set the property again.
  if (rowTarget_ == y) return;
  rowTarget_ = y;
  setProperty("y", y);  // through the property system, where the view's spring intercepts it
}

double ClipCardItem::spanWidth() const { return placedWidth_; }

// Intersects the card with the span and keeps the visible part as x, width and cuts. With
// documentX 100, card width 500, span 150 to 400 and offset 20, the card runs from 120 to 620: the
// item is 250 wide, leadingCut_ is 30, trailingCut_ is true and x is -20, which the view's
// translation brings back to 0.
void ClipCardItem::place() {
  if (!placement_) {
    // The whole card, where its owner put it.
    const double width = cardWidth();
    if (width == placedWidth_ && leadingCut_ == 0 && !trailingCut_) return;
    placedWidth_ = width;
    leadingCut_ = 0;
    trailingCut_ = false;
    emit spanChanged();
    return;
  }
  const double offset = offsetX();
  const double left = placement_->documentX + offset;
  const double right = left + cardWidth();
  const double shownLeft = std::max(left, placement_->spanLeft);
  const double shownRight = std::min(right, placement_->spanRight);
  // The strict comparison gives a card that only touches the span, or lies outside it, width 0 and
  // no cuts; edges that are not finite end the same way.
  const bool shown = std::isfinite(shownLeft) && std::isfinite(shownRight) && shownRight > shownLeft;
  const double width = shown ? shownRight - shownLeft : 0;
  const double cut = shown ? shownLeft - left : 0;
  const bool trailingCut = shown && right > placement_->spanRight;
  // The view's translation adds the offset back.
  setX(shown ? shownLeft - placement_->spanLeft - offset : 0);
  // A card wholly in view can move with the same width and cuts, so x is set before this test and
  // only a changed width or cut is announced.
  if (width == placedWidth_ && cut == leadingCut_ && trailingCut == trailingCut_) return;
  placedWidth_ = width;
  leadingCut_ = cut;
  trailingCut_ = trailingCut;
  emit spanChanged();
}

ClipCardItem::~ClipCardItem() = default;

void ClipCardItem::componentComplete() {
  QQuickItem::componentComplete();
  // The view's children can be looked up only once the component is complete. Until then
  // waveformArea_ is null and syncWaveform() paints nothing.
  waveformArea_ = findChild<QQuickItem*>(QStringLiteral("waveformArea"));
  if (waveformArea_) {
    connect(waveformArea_, &QQuickItem::widthChanged, this, &ClipCardItem::syncWaveform);
    connect(waveformArea_, &QQuickItem::heightChanged, this, &ClipCardItem::syncWaveform);
  }
  connect(this, &ClipCardItem::cardChanged, this, &ClipCardItem::syncWaveform);
  connect(this, &ClipCardItem::spanChanged, this, &ClipCardItem::syncWaveform);
  syncWaveform();
}

void ClipCardItem::setWaveformStyle(WaveformRenderMode mode, float displayScale) {
  if (mode == renderMode_ && displayScale == displayScale_) return;
  renderMode_ = mode;
  displayScale_ = displayScale;
  syncWaveform();
}

// The card paints its own waveform only for the painted backend (or the debug comparison), and
// only for a clip it can place; with the GPU overlay its waveform band stays empty.
void ClipCardItem::syncWaveform() {
  const auto window = controller_ ? controller_->sampleWindow() : std::nullopt;
  // The model is tested here because its pyramids are read through the pointer further down.
  const bool paints = paintsOwnFill() && waveformArea_ && window && controller_->previewClip().model;
  if (!paints) {
    // The member is null before the delete runs, so waveform() cannot return the deleted item and
    // the next sync that paints creates a new one.
    delete std::exchange(waveform_, nullptr);
    return;
  }
  if (waveform_ == nullptr) {
    waveform_ = new WaveformCanvasItem(waveformArea_);
    // Named, so a test or a shot can wait until every clip's waveform has painted what is in sight.
    waveform_->setObjectName(QStringLiteral("clipWaveform"));
    waveform_->setClipID(controller_->inputs().clip.id);
  }
  const TrackClip preview = controller_->previewClip();
  waveform_->setSize(waveformArea_->size());
  waveform_->setPyramids(preview.model->pyramids());
  waveform_->setSamplesPerPixel(window->samplesPerPixel);
  waveform_->setSampleOffset(window->offset);
  waveform_->setSampleCount(window->count);
  // Tells the canvas how many points of the card lie left of the item. This value changes with the
  // span, which is why spanChanged also leads here.
  waveform_->setColumnOrigin(leadingCut_);
  waveform_->setRenderMode(renderMode_);
  waveform_->setDisplayScale(displayScale_);
  waveform_->setWaveformColor(inkColor());
  waveform_->setOpacity(contentOpacity());
}

// The first call creates the controller and gives it the reports stored so far, so setReports()
// may come before or after. Later calls swap only the inputs, and a running drag keeps its state.
void ClipCardItem::setClip(MultiTrackEngine& engine, ClipCardController::Inputs inputs) {
  if (controller_) {
    controller_->setInputs(std::move(inputs));
  } else {
    controller_ = std::make_unique<ClipCardController>(engine, std::move(inputs));
    controller_->reports = reports_;
  }
  // A card that is not selected has no trim handles, so grips and cursor must not outlast the
  // selection.
  if (!controller_->inputs().isSelected) setTrimExpanding(false);
  emit cardChanged();
}

void ClipCardItem::setReports(ClipCardReports reports) {
  reports_ = std::move(reports);
  if (controller_) controller_->reports = reports_;
}

void ClipCardItem::setCategoryRGB(std::uint32_t rgb) {
  if (rgb == categoryRGB_) return;
  categoryRGB_ = rgb;
  emit cardChanged();
}

void ClipCardItem::setWaveformBackend(ResolvedWaveformBackend backend) {
  if (backend == backend_) return;
  backend_ = backend;
  emit cardChanged();
}

void ClipCardItem::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  emit cardChanged();
}

void ClipCardItem::setReduceMotion(bool reduce) {
  if (reduce == reduceMotion_) return;
  reduceMotion_ = reduce;
  emit cardChanged();
}

QString ClipCardItem::title() const {
  return controller_ ? QString::fromStdString(controller_->inputs().clip.name) : QString();
}
double ClipCardItem::cardWidth() const { return controller_ ? controller_->cardWidth() : 0; }
double ClipCardItem::offsetX() const { return controller_ ? controller_->horizontalOffset() : 0; }
double ClipCardItem::offsetY() const { return controller_ ? controller_->verticalOffset() : 0; }
bool ClipCardItem::lifted() const { return controller_ && controller_->isLifted(reduceMotion_); }
bool ClipCardItem::selected() const { return controller_ && controller_->inputs().isSelected; }

bool ClipCardItem::paintsOwnFill() const {
  return backend_ == ResolvedWaveformBackend::shapeLayers || waveformDebugOverlayEnabled();
}

// Half opacity applies only when the metal backend and the debug overlay are both on; with
// shapeLayers the card stays at 1.0 even while debugging.
double ClipCardItem::contentOpacity() const {
  return backend_ == ResolvedWaveformBackend::metal && waveformDebugOverlayEnabled() ? kDebugOverlayOpacity : 1.0;
}

QColor ClipCardItem::inkColor() const {
  return cardColor(EditorInk::legible(categoryRGB_, dark_, EditorInk::ContrastTarget::graphic));
}
QColor ClipCardItem::surfaceColor() const { return toQColor(EditorInk::surface(dark_)); }
QColor ClipCardItem::hairlineColor() const { return toQColor(EditorInk::hairline(dark_)); }

// Returns true for the leading handle, false for the trailing one and nullopt for the body. At
// width 100 the handles are 0 <= x < 6 and 94 < x <= 100. Below 12 points they overlap and the
// leading one wins, as it is tested first.
std::optional<bool> ClipCardItem::trimHandleAt(QPointF position) const {
  if (!selected()) return std::nullopt;
  if (position.x() >= 0 && position.x() < trimHandleWidth && !(leadingCut_ > 0)) return true;
  if (position.x() <= width() && position.x() > width() - trimHandleWidth && !trailingCut_) return false;
  return std::nullopt;
}

// Adds the span's left edge because the space starts at x = 0 there: with spanLeft 150, a pointer
// at local x 30 is at 180.
double ClipCardItem::timelineX(QPointF scenePosition) const {
  const QQuickItem* space = timelineSpace_ ? timelineSpace_.data() : parentItem();
  const double origin = placement_ ? placement_->spanLeft : 0;
  return (space ? space->mapFromScene(scenePosition).x() : scenePosition.x()) + origin;
}

void ClipCardItem::mousePressEvent(QMouseEvent* event) {
  if (!controller_ || event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  pressScene_ = event->scenePosition();
  const auto handle = trimHandleAt(event->position());
  press_ = !handle ? Press::body : (*handle ? Press::leadingTrim : Press::trailingTrim);
  trimStarted_ = false;
  event->accept();
}

void ClipCardItem::mouseMoveEvent(QMouseEvent* event) {
  if (!controller_ || press_ == Press::none) return;
  // Travel is measured in scene coordinates because the item itself moves during a drag, which
  // would distort its local positions.
  const QPointF travel = event->scenePosition() - pressScene_;
  const auto modifiers = timelineModifierFlags(event->modifiers());
  if (press_ == Press::body) {
    controller_->bodyMoved(travel.x(), travel.y(), timelineX(pressScene_), timelineX(event->scenePosition()), modifiers);
  } else {
    // trimStarted_ latches, so a trim that comes back to within 1 point of the press is still
    // reported. Body drags pass from the first movement, as the controller applies their
    // threshold.
    if (!trimStarted_ && std::hypot(travel.x(), travel.y()) < kTrimStartDistance) return;
    trimStarted_ = true;
    controller_->trimMoved(press_ == Press::leadingTrim, travel.x());
  }
  emit cardChanged();
}

void ClipCardItem::mouseReleaseEvent(QMouseEvent* event) {
  if (!controller_ || press_ == Press::none) return;
  // press_ is cleared before the controller runs, so an ungrab during or after the release finds
  // no gesture to cancel.
  const Press press = std::exchange(press_, Press::none);
  const QPointF travel = event->scenePosition() - pressScene_;
  if (press == Press::body) {
    controller_->bodyReleased(travel.x(), travel.y(), timelineX(pressScene_), timelineX(event->scenePosition()),
                              timelineModifierFlags(event->modifiers()));
  } else if (trimStarted_) {
    controller_->trimReleased(press == Press::leadingTrim, travel.x());
  }
  emit cardChanged();
  emit gestureFinished();
}

void ClipCardItem::mouseUngrabEvent() { cancelGesture(); }

void ClipCardItem::cancelGesture() {
  const Press press = std::exchange(press_, Press::none);
  if (!controller_ || press == Press::none) return;
  if (press == Press::body) {
    controller_->bodyCancelled();
  } else {
    controller_->trimCancelled();
  }
  emit cardChanged();
  emit gestureFinished();
}

void ClipCardItem::hoverMoveEvent(QHoverEvent* event) {
  const bool overHandle = trimHandleAt(event->position()).has_value();
  setTrimExpanding(overHandle);
}

void ClipCardItem::hoverLeaveEvent(QHoverEvent*) { setTrimExpanding(false); }

void ClipCardItem::setTrimExpanding(bool expanding) {
  // The cursor is applied before the early return, so each hover movement sets it again even when
  // the flag is unchanged.
  if (expanding) {
    setCursor(Qt::SizeHorCursor);
  } else {
    unsetCursor();
  }
  if (expanding == trimExpanding_) return;
  trimExpanding_ = expanding;
  emit cardChanged();
}

}  // namespace orvin::editor
