// PanelTimelineInitialFocus: gives the editor's timeline the keyboard focus once, when the editor
// comes up in the workspace window, so that the timeline's keys work without a click into it first.
//
// An invisible item the workspace window places behind its content while it shows the editor.
// Each time it comes into a window, and each time its owner calls focusTimelineWhenReady(), it
// queues one attempt (at most one waits at a time) that looks for the first editor timeline
// (MultiTrackLayoutItem) in the window's item tree, depth first, and gives it the active focus. Once
// the window took the focus there, the item never takes it again until it leaves its window: a user
// who then clicks into a text field keeps the focus there. A timeline not in the window yet, or a
// window that does not give it the focus, leaves the next call to try again; there is no timer. An
// attempt while a pop-up holds the focus leaves it there, and the next call tries again.
//
// GUI thread only.
#pragma once

#include <QQuickItem>

namespace orvin2 {

class PanelTimelineInitialFocus : public QQuickItem {
  Q_OBJECT
  // Whether the timeline took the focus since the item last came into a window.
  Q_PROPERTY(bool didFocus READ didFocus NOTIFY didFocusChanged)

 public:
  explicit PanelTimelineInitialFocus(QQuickItem* parent = nullptr);

  bool didFocus() const { return didFocus_; }
  // Queues one focusing attempt unless the item is outside any window, the timeline already took
  // the focus, or an attempt is queued already.
  Q_INVOKABLE void focusTimelineWhenReady();
  // Attempts run so far (each queued one counts once it ran).
  int attempts() const { return attempts_; }

 signals:
  void didFocusChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void attempt();
  void setDidFocus(bool on);

  bool didFocus_ = false;
  bool scheduled_ = false;
  int attempts_ = 0;
};

}  // namespace orvin2
