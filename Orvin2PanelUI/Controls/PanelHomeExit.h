// PanelHomeExit: a screen's way home as the views below it see it: whether it is offered, whether
// leaving asks first (and how many items the question speaks of), and the action that leaves. The
// bottom bar's home button reads one; so does the Escape key of a screen that goes home on Escape.
//
// The root view's model and the workspace window each own one and set its value as their state
// changes; `changed` follows every change of the offer, the confirmation or the count (a new leave
// action alone is no change). As the Escape responder of a PanelEscapeMonitor it takes Escape only
// while home is offered without a question, and then leaves at once; a way home that asks first
// leaves Escape to the screen that puts the question. GUI thread only.
#pragma once

#include <QObject>

#include "Orvin2PanelUI/Controls/EscapeResponder.h"
#include "Orvin2PanelUI/Navigation/HomeExit.h"

namespace orvin2 {

class PanelHomeExit final : public QObject, public EscapeResponder {
  Q_OBJECT
  Q_PROPERTY(bool isOffered READ isOffered NOTIFY changed)
  Q_PROPERTY(bool needsConfirmation READ needsConfirmation NOTIFY changed)
  Q_PROPERTY(int itemCount READ itemCount NOTIFY changed)

 public:
  explicit PanelHomeExit(QObject* parent = nullptr) : QObject(parent) {}

  void setValue(HomeExit value);

  bool isOffered() const { return value_.isOffered; }
  bool needsConfirmation() const { return value_.needsConfirmation; }
  int itemCount() const { return value_.itemCount; }
  // Runs the leave action (the confirmation, where one is needed, has been answered before).
  Q_INVOKABLE void leave();

  // EscapeResponder
  bool acceptsEscape() const override { return value_.isOffered && !value_.needsConfirmation; }
  bool isBusy() const override { return false; }
  bool hasSelection() const override { return false; }
  void clearSelection() override {}
  void askHome() override { leave(); }

 signals:
  void changed();

 private:
  HomeExit value_;
};

}  // namespace orvin2
