/*
 * Takes a snapshot of the engine's state, while both actions share ownership of the engine and act
 * on it live; `engine` must not be null.
 */
#include "Orvin2PanelUI/Navigation/TimelineUndoActions.h"

namespace orvin2 {

TimelineUndoActions TimelineUndoActions::of(std::shared_ptr<EditorUndoHistory> engine) {
  return TimelineUndoActions{
      .canUndo = engine->canUndo(),
      .canRedo = engine->canRedo(),
      .undoActionName = engine->undoActionName(),
      .redoActionName = engine->redoActionName(),
      .undo = [engine] { engine->undo(); },
      .redo = [engine] { engine->redo(); },
  };
}

}  // namespace orvin2
