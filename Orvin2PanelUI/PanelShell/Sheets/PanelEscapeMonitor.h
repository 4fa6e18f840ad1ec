// PanelEscapeMonitor: gives a screen one meaning for a bare Escape key: with something selected,
// clear the selection; otherwise ask to go back home.
//
// An invisible item the screen places behind its content, with the screen's EscapeResponder as
// `responder`. While the item is in a window it watches the application's key presses through an
// application event filter (no polling) and acts on a press only when it is meant for this screen:
// the responder accepts Escape; the key is Escape with none of Shift, Control, Alt and Meta held (the
// keypad flag does not matter); the item and all its ancestors are visible; the application is
// active; the item's window is the focus window and the press is delivered to it; no sheet is
// attached to that window (a visible transient window of it, or an open popup holding the focus);
// and the focused item is not a text input (Escape typed into a text field keeps its meaning there).
// Such a press is swallowed: while the screen is busy nothing happens, else the selection is
// cleared or home is asked. Every other press goes on untouched to its focused control.
//
// The item takes no mouse input. The filter is installed when the item enters a window and removed
// when it leaves it or is destroyed, so at most one is installed per item. GUI thread only.
#pragma once

#include <QPointer>
#include <QQuickItem>

namespace orvin2 {

class EscapeResponder;

class PanelEscapeMonitor : public QQuickItem {
  Q_OBJECT
  // An object that implements EscapeResponder; any other object, or none, makes the monitor inert.
  Q_PROPERTY(QObject* responder READ responder WRITE setResponder NOTIFY responderChanged)

 public:
  explicit PanelEscapeMonitor(QQuickItem* parent = nullptr);
  ~PanelEscapeMonitor() override;

  QObject* responder() const { return responderObject_; }
  void setResponder(QObject* responder);

  // Whether the application's event filter is installed now.
  bool isWatching() const { return watching_; }

 signals:
  void responderChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void watch(bool on);
  bool reachesScreen(const QObject* watched, const QKeyEvent& press) const;
  EscapeResponder* escapeResponder() const;

  QPointer<QObject> responderObject_;
  bool watching_ = false;
};

}  // namespace orvin2
