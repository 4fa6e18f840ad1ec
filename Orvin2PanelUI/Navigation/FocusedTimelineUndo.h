// FocusedTimelineUndo: the undo and redo state of the editor that has focus in one panel, for the
// commands and controls that act on whatever editor is focused.
//
// The editor screen publishes a TimelineUndoActions each time its engine changes and withdraws it
// when it loses focus; readers bind to the properties and call undo()/redo(). changed() is emitted
// once per change of availability or a name (a value equal to the one held only takes its newer
// actions), and once when the value appears or is withdrawn. Without a value nothing is available
// and undo()/redo() do nothing.
//
// One per panel, on the GUI thread.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "Orvin2PanelUI/Navigation/TimelineUndoActions.h"

namespace orvin2 {

class FocusedTimelineUndo final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isPublished READ isPublished NOTIFY changed)
  Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)
  Q_PROPERTY(bool canRedo READ canRedo NOTIFY changed)
  // Empty when there is no name.
  Q_PROPERTY(QString undoActionName READ undoActionName NOTIFY changed)
  Q_PROPERTY(QString redoActionName READ redoActionName NOTIFY changed)

 public:
  explicit FocusedTimelineUndo(QObject* parent = nullptr) : QObject(parent) {}

  // The focused editor's current state; none when no focused view publishes one.
  void publish(std::optional<TimelineUndoActions> actions);
  const std::optional<TimelineUndoActions>& value() const { return actions_; }

  bool isPublished() const { return actions_.has_value(); }
  bool canUndo() const { return actions_ && actions_->canUndo; }
  bool canRedo() const { return actions_ && actions_->canRedo; }
  QString undoActionName() const;
  QString redoActionName() const;

  Q_INVOKABLE void undo();
  Q_INVOKABLE void redo();

 signals:
  void changed();

 private:
  std::optional<TimelineUndoActions> actions_;
};

}  // namespace orvin2
