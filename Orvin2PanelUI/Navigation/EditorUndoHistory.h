// EditorUndoHistory: what the panel reads of the multitrack editor's undo and redo stacks, and the
// two steps it can ask for.
//
// The editor's engine implements it; TimelineUndoActions takes a snapshot of it for the focused
// view. Main thread only, like the engine.
#pragma once

#include <optional>
#include <string>

namespace orvin2 {

class EditorUndoHistory {
 public:
  virtual ~EditorUndoHistory() = default;

  virtual bool canUndo() const = 0;
  virtual bool canRedo() const = 0;
  // The name of the step undo would revert (redo would re-apply); none when that stack is empty.
  virtual std::optional<std::string> undoActionName() const = 0;
  virtual std::optional<std::string> redoActionName() const = 0;
  // Reverts the last step; re-applies the last reverted step.
  virtual void undo() = 0;
  virtual void redo() = 0;
};

}  // namespace orvin2
