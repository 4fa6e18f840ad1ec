// PanelTabMonitor: turns the Tab key into a move of the account form's own focus, so Tab and
// Shift-Tab step through the form's fields in its order (wrapping at both ends) rather than Qt's.
//
// An invisible item the form places behind its content. While it is in a window and shows, it
// watches that window's key presses (an event filter on its own window only: a Tab typed into any
// other window of the host passes untouched) and, for Tab or Shift-Tab with none of Control, Alt
// and Meta held, emits tab(backward) and swallows the press. The filter goes when the item leaves
// its window or is destroyed. GUI thread only.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace orvin2 {

class PanelTabMonitor : public QQuickItem {
  Q_OBJECT

 public:
  explicit PanelTabMonitor(QQuickItem* parent = nullptr);
  ~PanelTabMonitor() override;

 signals:
  void tab(bool backward);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void watch(QQuickWindow* window);

  QPointer<QQuickWindow> watched_;
};

}  // namespace orvin2
