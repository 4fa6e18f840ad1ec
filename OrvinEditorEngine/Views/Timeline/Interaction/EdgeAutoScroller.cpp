/*
 * Flips one flag and calls out only on a change, after the flag is set.
 */
#include "OrvinEditorEngine/Views/Timeline/Interaction/EdgeAutoScroller.h"

namespace orvin::editor {

void EdgeAutoScroller::begin() {
  if (isActive_) return;
  isActive_ = true;
  if (onBegin) onBegin();
}

void EdgeAutoScroller::end() {
  if (!isActive_) return;
  isActive_ = false;
  if (onEnd) onEnd();
}

}  // namespace orvin::editor
