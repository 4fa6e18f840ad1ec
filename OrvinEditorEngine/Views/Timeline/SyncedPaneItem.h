// SyncedPaneItem: the ruler and gutter panes of the timeline. They never scroll on their own: every
// wheel or touchpad scroll over them is handed to the body pane (the wheel target), which holds the
// one scroll position all three panes follow; without a target the event is dropped. The pane
// clips its children, so the ruler and headers never draw outside it.
//
// GUI thread only.
#pragma once

#include <QPointer>
#include <QQuickItem>

namespace orvin::editor {

class SyncedPaneItem : public QQuickItem {
  Q_OBJECT
 public:
  explicit SyncedPaneItem(QQuickItem* parent = nullptr);

  QQuickItem* wheelTarget() const { return wheelTarget_; }
  void setWheelTarget(QQuickItem* target) { wheelTarget_ = target; }

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  QPointer<QQuickItem> wheelTarget_;
};

}  // namespace orvin::editor
