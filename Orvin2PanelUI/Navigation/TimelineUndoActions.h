// TimelineUndoActions: the editor's undo and redo state as the focused view offers it to
// window-wide commands: whether each step is available, its name, and the two actions.
//
// The editor screen builds one from its engine every time the engine changes and publishes it for
// as long as it has focus (FocusedTimelineUndo). Two values are equal when availability and names
// agree, whatever their actions, so the publisher sees a change only when one of those four does.
// The actions keep the engine alive and run on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Orvin2PanelUI/Navigation/EditorUndoHistory.h"

namespace orvin2 {

struct TimelineUndoActions {
  bool canUndo = false;
  bool canRedo = false;
  std::optional<std::string> undoActionName;
  std::optional<std::string> redoActionName;
  std::function<void()> undo;
  std::function<void()> redo;

  // The engine's current state, with actions that call its undo() and redo().
  static TimelineUndoActions of(std::shared_ptr<EditorUndoHistory> engine);

  friend bool operator==(const TimelineUndoActions& a, const TimelineUndoActions& b) {
    return a.canUndo == b.canUndo && a.canRedo == b.canRedo && a.undoActionName == b.undoActionName &&
           a.redoActionName == b.redoActionName;
  }
};

}  // namespace orvin2
