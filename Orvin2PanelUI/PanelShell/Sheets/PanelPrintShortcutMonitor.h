// PanelPrintShortcutMonitor: catches the print shortcuts pressed in the panel's window and hands
// their actions to the panel's runner (PanelPrintShortcuts), and while it is in a window listens to
// the relay (PanelPrintShortcutRelay) for actions sent from outside the panel.
//
// An invisible item of the root view, behind its content. While the item is in a window it watches
// the application's key presses through an application event filter, and a press is matched only
// when `matchesKeys` is set and the press is meant for this panel (PanelKeyRouting: shown, the
// application active, its window the focus window and the press delivered to it, no sheet attached,
// the focused item not a text input). The press's key and modifiers (Ctrl as Command, Alt as Option,
// Meta as Control, the US key codes) are compared with the runner's bindings in action order; the
// first bound action with the same key and modifiers wins. A matching press is swallowed (Pro Tools
// never sees it) and performed once: its automatic repeats are swallowed and perform nothing. Every
// other press goes on untouched.
//
// The relay's requests are accepted when `acceptsRelayedShortcuts` is set and the item is in front
// (whatever `matchesKeys` says) and performed by the runner. The filter and the relay are made when
// the item enters a window and dropped when it leaves it or is destroyed. GUI thread only.
#pragma once

#include <QPointer>
#include <QQuickItem>

#include <memory>

namespace orvin2 {

class PanelPrintShortcutRelay;
class PanelPrintShortcuts;

class PanelPrintShortcutMonitor : public QQuickItem {
  Q_OBJECT
  // The runner (PanelPrintShortcuts) whose bindings are matched and which performs; any other
  // object, or none, makes the monitor inert.
  Q_PROPERTY(QObject* shortcuts READ shortcuts WRITE setShortcuts NOTIFY shortcutsChanged)
  Q_PROPERTY(bool matchesKeys READ matchesKeys WRITE setMatchesKeys NOTIFY matchesKeysChanged)
  Q_PROPERTY(bool acceptsRelayedShortcuts READ acceptsRelayedShortcuts WRITE setAcceptsRelayedShortcuts NOTIFY
                 acceptsRelayedShortcutsChanged)

 public:
  explicit PanelPrintShortcutMonitor(QQuickItem* parent = nullptr);
  ~PanelPrintShortcutMonitor() override;

  QObject* shortcuts() const { return shortcuts_; }
  void setShortcuts(QObject* shortcuts);
  bool matchesKeys() const { return matchesKeys_; }
  void setMatchesKeys(bool on);
  bool acceptsRelayedShortcuts() const { return acceptsRelayed_; }
  void setAcceptsRelayedShortcuts(bool on);

  // Whether the event filter is installed and the relay made now.
  bool isWatching() const { return watching_; }
  const PanelPrintShortcutRelay* relay() const { return relay_.get(); }

 signals:
  void shortcutsChanged();
  void matchesKeysChanged();
  void acceptsRelayedShortcutsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void watch(bool on);
  PanelPrintShortcuts* runner() const;

  QPointer<QObject> shortcuts_;
  bool matchesKeys_ = false;
  bool acceptsRelayed_ = false;
  bool watching_ = false;
  std::unique_ptr<PanelPrintShortcutRelay> relay_;
};

}  // namespace orvin2
