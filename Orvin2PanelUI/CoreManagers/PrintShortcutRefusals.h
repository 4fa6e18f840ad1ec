// PrintShortcutRefusals: why an action's print shortcut could not be taken, for the shortcuts pane to
// show beside the action.
//
// One per process (shared()), made on first use on the GUI thread and kept to the end of the
// process. Nothing adds reasons yet, so `reasons` stays empty; the pane observes it all the same.
// GUI thread only.
#pragma once

#include <QObject>
#include <QVariantMap>

namespace orvin2 {

class PrintShortcutRefusals : public QObject {
  Q_OBJECT
  // Action raw value → the reason, as text.
  Q_PROPERTY(QVariantMap reasons READ reasons NOTIFY reasonsChanged)

 public:
  static PrintShortcutRefusals& shared();

  QVariantMap reasons() const { return reasons_; }

 signals:
  void reasonsChanged();

 private:
  PrintShortcutRefusals() = default;

  QVariantMap reasons_;
};

}  // namespace orvin2
