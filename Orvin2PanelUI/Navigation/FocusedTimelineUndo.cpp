/*
 * Holds the latest undo snapshot of the focused editor and relays it as Qt properties. publish()
 * replaces the snapshot and signals when it differs; undo() and redo() run the held action only if
 * the snapshot says that step is available and the action is set.
 */
#include "Orvin2PanelUI/Navigation/FocusedTimelineUndo.h"

namespace orvin2 {

namespace {

QString nameText(const std::optional<std::string>& name) {
  return name ? QString::fromStdString(*name) : QString();
}

}  // namespace

void FocusedTimelineUndo::publish(std::optional<TimelineUndoActions> actions) {
  // Compared before the assignment, which overwrites the old value. Two absent values count as the
  // same.
  const bool same = actions_.has_value() == actions.has_value() && (!actions || *actions_ == *actions);
  actions_ = std::move(actions);
  if (!same) emit changed();
}

QString FocusedTimelineUndo::undoActionName() const { return actions_ ? nameText(actions_->undoActionName) : QString(); }

QString FocusedTimelineUndo::redoActionName() const { return actions_ ? nameText(actions_->redoActionName) : QString(); }

void FocusedTimelineUndo::undo() {
  // The action may publish the engine's next state; it must not run on a value being replaced.
  if (actions_ && actions_->canUndo && actions_->undo) {
    const auto action = actions_->undo;
    action();
  }
}

void FocusedTimelineUndo::redo() {
  if (actions_ && actions_->canRedo && actions_->redo) {
    const auto action = actions_->redo;
    action();
  }
}

}  // namespace orvin2
