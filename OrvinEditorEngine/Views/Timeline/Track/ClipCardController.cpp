/*
 * Turns the gestures on one clip card into engine calls, reports to the host and live geometry for
 * the card. A body drag stays undecided until ClipBodyDrag picks move or select; a release before
 * that counts as a click. Trims keep only the pointer's travel and change the engine on release.
 * Width, offset and sample window all derive from previewClip(), so they agree while an edge is
 * dragged. Callbacks in reports are optional and tested before use.
 */
#include "OrvinEditorEngine/Views/Timeline/Track/ClipCardController.h"

#include <cmath>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Models/TrackModel.h"

namespace orvin::editor {

namespace {

bool held(platform::EventFlags modifiers, platform::EventFlags flag) { return (modifiers & flag) != 0; }

// Whole frames of `seconds` at `rate`, toward zero; none when the product is not finite or does not
// fit a signed 64-bit integer.
std::optional<std::int64_t> checkedFrames(double seconds, double rate) {
  // 1.5 s at 44100 gives 66150; a product of -0.48 becomes 0.
  const double frames = std::trunc(seconds * rate);
  constexpr double limit = 9223372036854775807.0;  // 2^63, the first double past the range
  // The lower bound is inclusive because -2^63 fits while 2^63 does not. Converting a double
  // outside the range would be undefined behaviour.
  if (!std::isfinite(frames) || frames >= limit || frames < -limit) return std::nullopt;
  return static_cast<std::int64_t>(frames);
}

}  // namespace

ClipCardController::ClipCardController(MultiTrackEngine& engine, Inputs inputs)
    : engine_(engine), inputs_(std::move(inputs)) {}

bool ClipCardController::hasUsableZoom() const {
  return std::isfinite(inputs_.pointsPerSecond) && inputs_.pointsPerSecond > 0;
}

void ClipCardController::bodyMoved(double dx, double dy, double startX, double currentX,
                                   platform::EventFlags modifiers) {
  // Stored before a mode exists, but horizontalOffset() uses it only in move mode, so an undecided
  // drag does not shift the card sideways.
  bodyDragX_ = dx;
  isBodyDragging_ = true;
  const ClipBodyDrag::Permissions permissions{inputs_.allowsHorizontalMove, inputs_.allowsLaneMove};
  // A decided mode holds until the gesture ends, so changing modifiers midway does not turn a move
  // into a selection.
  if (dragMode_) {
    liftY_ = *dragMode_ == ClipBodyDrag::Mode::move ? dy : 0;
  } else {
    // A card whose move will be allowed follows the pointer vertically before the mode is decided.
    const bool followsNow = !held(modifiers, platform::ModifierFlag::control) &&
                            ClipBodyDrag::allowsMoveAlongDominantAxis(dx, dy, permissions);
    // Control held keeps the card in place while the mode is still open.
    liftY_ = followsNow ? dy : 0;
    dragMode_ = ClipBodyDrag::decide(dx, dy, modifiers, permissions);
    // Nothing is reported yet, so a release now is still handled as a click.
    if (!dragMode_) return;
  }
  if (*dragMode_ == ClipBodyDrag::Mode::select) {
    if (reports.onSelectChanged) reports.onSelectChanged(startX, currentX);
    return;
  }
  if (reports.onBodyDragChanged) reports.onBodyDragChanged(dy);
  if (reports.onOverride) {
    // A move sends the clip's own times unchanged and gives the travel as separate offsets; the
    // horizontal one is 0 when such moves are not allowed.
    const TrackClip& clip = inputs_.clip;
    reports.onOverride(ClipPreview{clip.id, clip.startTime, clip.duration, clip.sourceStart,
                                   inputs_.allowsHorizontalMove ? dx : 0, dy});
  }
}

void ClipCardController::bodyReleased(double dx, double dy, double startX, double currentX,
                                      platform::EventFlags modifiers) {
  // No mode means the pointer never travelled far enough to decide one, or never moved at all.
  if (!dragMode_) {
    routeClick(currentX, modifiers);
    if (reports.onSelectReset) reports.onSelectReset();
    if (reports.onBodyDragReset) reports.onBodyDragReset();
  } else if (*dragMode_ == ClipBodyDrag::Mode::move) {
    if (reports.onBodyDragEnded) reports.onBodyDragEnded(dx, dy);
    if (reports.onOverrideEnded) reports.onOverrideEnded();
  } else {
    if (reports.onSelectEnded) reports.onSelectEnded(startX, currentX);
  }
  dragMode_.reset();
  // Must come after the reports above: it sends the resets and the override cancel, which would
  // otherwise arrive before the end of the move.
  endBodyGesture();
}

void ClipCardController::bodyCancelled() { endBodyGesture(); }

void ClipCardController::endBodyGesture() {
  bodyDragX_ = 0;
  liftY_ = 0;
  // A plain click without movement, or a repeated call, stops here, so the resets below are not
  // sent for it.
  if (!isBodyDragging_) {
    dragMode_.reset();
    return;
  }
  // Cleared before the callbacks, so one that calls bodyCancelled() again ends at the check above.
  isBodyDragging_ = false;
  if (reports.onBodyDragReset) reports.onBodyDragReset();
  if (reports.onSelectReset) reports.onSelectReset();
  dragMode_.reset();
  // Drops a live override of a cancelled move; after a normal end the store is no longer live.
  if (reports.onOverrideCancelled) reports.onOverrideCancelled();
}

void ClipCardController::routeClick(double x, platform::EventFlags modifiers) {
  // Option is tested first and wins over the other modifiers: it seeks and leaves the clip
  // selection alone.
  if (held(modifiers, platform::ModifierFlag::option)) {
    seekToX(x);
    return;
  }
  const bool command = held(modifiers, platform::ModifierFlag::command);
  const bool shift = held(modifiers, platform::ModifierFlag::shift);
  // Control alone selects like a plain click, with both flags false, but does not move the
  // playhead.
  if (command || shift || held(modifiers, platform::ModifierFlag::control)) {
    selectClip(command, shift);
    return;
  }
  selectClip(false, false);
  seekToX(x);
}

void ClipCardController::selectClip(bool command, bool shift) {
  engine_.clickClip(inputs_.clip.id, command, shift);
  // Clicking a clip also drops an existing time range selection.
  if (engine_.selection()) engine_.clearSelection();
}

void ClipCardController::seekToX(double x) {
  if (!(inputs_.pointsPerSecond > 0)) return;
  double time = x / inputs_.pointsPerSecond;
  // A click left of the origin seeks to 0: x = -5 at 100 points per second would be -0.05 s.
  if (std::isnan(time) || time < 0) time = 0;
  engine_.seek(time);
}

// dx is the whole travel since the press, so it replaces the stored value and is not added to it.
void ClipCardController::trimMoved(bool leading, double dx) {
  (leading ? leadingTrim_ : trailingTrim_) = dx;
  isTrimming_ = true;
  publishTrimOverride();
}

void ClipCardController::publishTrimOverride() {
  if (!reports.onOverride) return;
  const TrackClip preview = previewClip();
  // Unlike a move, a trim puts its change into the times and leaves both offsets at 0.
  reports.onOverride(ClipPreview{preview.id, preview.startTime, preview.duration, preview.sourceStart, 0, 0});
}

void ClipCardController::trimReleased(bool leading, double dx) {
  const TrackClip& clip = inputs_.clip;
  // With an unusable zoom or travel the clip stays as it is, but the override is still ended and
  // the trim state cleared.
  if (hasUsableZoom() && std::isfinite(dx)) {
    if (leading) {
      // A clip starting at 2 s, dragged 50 points at 100 points per second, is asked to start at
      // 2.5 s.
      engine_.trimClipStart(clip.id, clip.startTime + dx / inputs_.pointsPerSecond);
    } else {
      engine_.trimClipEnd(clip.id, clip.endTime() + dx / inputs_.pointsPerSecond);
    }
  }
  if (reports.onOverrideEnded) reports.onOverrideEnded();
  // Runs after onOverrideEnded, so the end is reported before the cancel that this sends.
  trimCancelled();
}

void ClipCardController::trimCancelled() {
  leadingTrim_ = 0;
  trailingTrim_ = 0;
  // A call with no trim under way only zeroes the travel and reports nothing.
  if (!isTrimming_) return;
  isTrimming_ = false;
  if (reports.onOverrideCancelled) reports.onOverrideCancelled();
}

// Leading travel is checked first, so it alone applies if both edges have some. With no travel the
// result is the clip unchanged.
TrackClip ClipCardController::previewClip() const {
  const TrackClip& clip = inputs_.clip;
  if (!hasUsableZoom()) return clip;
  // A NaN travel previews nothing rather than a clip of NaN times.
  if (leadingTrim_ != 0 && std::isfinite(leadingTrim_)) {
    return clip.trimmedStart(clip.startTime + leadingTrim_ / inputs_.pointsPerSecond, minimumDuration);
  }
  if (trailingTrim_ != 0 && std::isfinite(trailingTrim_)) {
    return clip.trimmedEnd(clip.endTime() + trailingTrim_ / inputs_.pointsPerSecond, minimumDuration);
  }
  return clip;
}

double ClipCardController::cardWidth() const {
  if (!hasUsableZoom()) return 0;
  const double width = previewClip().duration * inputs_.pointsPerSecond;
  // A width that is negative, NaN or infinite becomes 0, so the view is never given one.
  return std::isfinite(width) && width > 0 ? width : 0;
}

double ClipCardController::horizontalOffset() const {
  double offset = 0;
  // A trimmed start moves the card with it: 2 s to 2.5 s at 100 points per second shifts it by 50.
  // Reading the preview keeps the shift within the limits the trim applied.
  if (hasUsableZoom()) offset = (previewClip().startTime - inputs_.clip.startTime) * inputs_.pointsPerSecond;
  if (dragMode_ == ClipBodyDrag::Mode::move && inputs_.allowsHorizontalMove) offset += bodyDragX_;
  return std::isfinite(offset) ? offset : 0;
}

bool ClipCardController::isLifted(bool reduceMotion) const {
  // Reduced motion suppresses the lift only; the drag itself goes on.
  return !reduceMotion && isBodyDragging_ && dragMode_ == ClipBodyDrag::Mode::move;
}

std::optional<SampleWindow> ClipCardController::sampleWindow() const {
  const TrackClip preview = previewClip();
  // A clip without a model has no sample rate to compute from, so there is no window.
  if (!preview.model || !hasUsableZoom()) return std::nullopt;
  const double rate = preview.model->sampleRate();
  const auto offset = checkedFrames(preview.sourceStart, rate);
  const auto count = checkedFrames(preview.duration, rate);
  // 44100 samples per second at 100 points per second makes 441 samples per pixel; a source start
  // of 0.5 s is then offset 22050.
  const double samplesPerPixel = rate / inputs_.pointsPerSecond;
  if (!offset || !count || !std::isfinite(samplesPerPixel) || samplesPerPixel <= 0) return std::nullopt;
  return SampleWindow{samplesPerPixel, *offset, *count};
}

}  // namespace orvin::editor
