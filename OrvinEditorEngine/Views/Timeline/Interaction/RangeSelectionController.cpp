/*
 * Relays a swept range and tracks whether a preview shows; commit lowers the flag that clear
 * tests, so a clear after a commit calls nothing.
 */
#include "OrvinEditorEngine/Views/Timeline/Interaction/RangeSelectionController.h"

namespace orvin::editor {

void RangeSelectionController::preview(double start, double end) {
  isPreviewing_ = true;
  if (onPreview) onPreview(start, end);
}

void RangeSelectionController::commit(double start, double end) {
  isPreviewing_ = false;
  if (onCommit) onCommit(start, end);
}

void RangeSelectionController::clear() {
  if (!isPreviewing_) return;
  isPreviewing_ = false;
  if (onClear) onClear();
}

}  // namespace orvin::editor
