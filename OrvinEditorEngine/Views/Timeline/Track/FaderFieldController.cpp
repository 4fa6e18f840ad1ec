/*
 * Keeps a text draft and a slider in step with one track's fader level in the engine. Writes go to
 * the engine first and level_ is then read back from it, while focused_ decides whether a new
 * level may replace the draft.
 */
#include "OrvinEditorEngine/Views/Timeline/Track/FaderFieldController.h"

#include "OrvinEditorEngine/Core/FaderLevel.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"

namespace orvin::editor {

FaderFieldController::FaderFieldController(MultiTrackEngine& engine, platform::Uuid trackID, float level)
    : engine_(engine), trackID_(trackID), level_(level), draft_(FaderLevel::displayString(level)) {}

double FaderFieldController::sliderPosition() const { return FaderLevel::position(level_); }

void FaderFieldController::showLevel() { draft_ = FaderLevel::displayString(level_); }

void FaderFieldController::releaseFocus() {
  // Must be cleared before the callback: when the view then reports the lost focus, focusChanged()
  // sees no change and does not commit the discarded text.
  focused_ = false;
  if (onReleaseFocus) onReleaseFocus();
}

void FaderFieldController::levelChanged(float level) {
  level_ = level;
  if (!focused_) showLevel();
}

void FaderFieldController::focusChanged(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  if (focused) {
    showLevel();
  } else {
    commit();
  }
}

void FaderFieldController::commit() {
  const auto parsed = FaderLevel::parse(draft_);
  if (!parsed) {
    showLevel();
    // After a focus loss focused_ is already false, so only Return asks the view to release.
    if (focused_) releaseFocus();
    return;
  }
  engine_.setFaderDB(*parsed, trackID_);
  level_ = engine_.faderDB(trackID_);
  draft_ = FaderLevel::displayString(*parsed);
}

void FaderFieldController::escapePressed() {
  showLevel();
  releaseFocus();
}

void FaderFieldController::sliderMoved(double position) {
  engine_.setFaderDB(FaderLevel::decibelsAtPosition(static_cast<float>(position)), trackID_);
  // Goes through levelChanged() so that text being typed survives.
  levelChanged(engine_.faderDB(trackID_));
}

void FaderFieldController::sliderDragBegan() {
  if (!focused_) return;
  showLevel();
  releaseFocus();
}

void FaderFieldController::resetToUnity() {
  engine_.setFaderDB(FaderLevel::unity, trackID_);
  level_ = engine_.faderDB(trackID_);
  draft_ = FaderLevel::displayString(FaderLevel::unity);
}

}  // namespace orvin::editor
