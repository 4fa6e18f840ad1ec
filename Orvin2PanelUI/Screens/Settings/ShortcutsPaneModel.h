// ShortcutsPaneModel: the Shortcuts pane: the editor's timeline shortcuts (the user's overrides of
// the defaults) and the four global print shortcuts, each recorded from the next key pressed in the
// settings window after a click on its key cap.
//
// Recording: at most one row records at a time. While one does, an application event filter takes
// the key presses meant for the window that was focused when the recording began (presses for
// other windows pass untouched), ahead of the window's own Escape handling. Escape ends a recording
// unchanged; an editor row takes any other key that reads as a chord (an unreadable key ends the
// recording unchanged); a print row clears its combination on Delete or Forward Delete, takes a
// combination the print shortcuts accept, and shows why it refuses any other (the recording goes
// on). Keys are read as the editor reads them: Ctrl plays Command, Alt Option, Meta Control, and
// the key becomes the US keyboard's key code.
//
// While the pane lives it takes part in the relay of print shortcuts between panels: during a
// recording in the focused window, a print shortcut pressed where a panel would take it reaches the
// pane instead and is recorded from that print action's combination (a print row then refuses it
// as taken by another action, unless it is its own). Out of a recording, a print row shows the
// process's refusal for its action, if any.
//
// Both families are stored at once, as JSON text, in the product's defaults suite; nothing is
// cached, so every read sees what other panels wrote. GUI thread only; the suite outlives it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

#include "Orvin2PanelUI/Models/Settings/KeyCombination.h"
#include "Orvin2PanelUI/Models/Settings/PrintShortcutAction.h"
#include "OrvinEditorEngine/Models/TimelineShortcut.h"

class QKeyEvent;
class QWindow;

namespace platform {
class Defaults;
}

namespace orvin2 {

class PanelPrintShortcutRelay;
struct PrintShortcutBindings;

class ShortcutsPaneModel final : public QObject {
  Q_OBJECT
  // Groups in order: {"title", "rows": [{"action", "title", "cap", "isOverridden", "isRecording"}]}.
  Q_PROPERTY(QVariantList editorGroups READ editorGroups NOTIFY changed)
  Q_PROPERTY(bool hasEditorOverrides READ hasEditorOverrides NOTIFY changed)
  // Rows in order: {"action", "title", "explanation", "cap", "accessibilityLabel", "canReset",
  // "isRecording", "message", "messageIsCapture"}.
  Q_PROPERTY(QVariantList globalRows READ globalRows NOTIFY changed)
  Q_PROPERTY(bool globalDiffersFromDefaults READ globalDiffersFromDefaults NOTIFY changed)
  Q_PROPERTY(bool isRecording READ isRecording NOTIFY changed)

 public:
  explicit ShortcutsPaneModel(platform::Defaults& suite, QObject* parent = nullptr);
  ~ShortcutsPaneModel() override;

  QVariantList editorGroups() const;
  bool hasEditorOverrides() const;
  QVariantList globalRows() const;
  bool globalDiffersFromDefaults() const;
  bool isRecording() const { return recording_.has_value() || recordingGlobal_.has_value(); }

  // A key cap was clicked: records that row, or ends its recording when it already records.
  Q_INVOKABLE void toggleRecording(const QString& action);
  Q_INVOKABLE void toggleGlobalRecording(const QString& action);
  Q_INVOKABLE void stopRecording();
  // Does not end a recording in progress.
  Q_INVOKABLE void resetEditor(const QString& action);
  Q_INVOKABLE void resetAllEditor();
  Q_INVOKABLE void resetGlobal(const QString& action);
  Q_INVOKABLE void restoreGlobalDefaults();

  // A print action relayed from outside while this pane accepted it (see above).
  void captureRelayedAction(PrintShortcutAction action);
  // Whether the pane takes a relayed print action now: a recording in progress in the focused
  // window of the active application.
  bool acceptsRelayedAction() const;

 signals:
  void changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void startRecording(QWindow* window);
  void handleEditorKey(const QKeyEvent& key);
  void handleGlobalKey(const QKeyEvent& key);
  void captureGlobal(const KeyCombination& combination, PrintShortcutAction action);
  std::string globalText() const;
  void storeGlobal(const PrintShortcutBindings& bindings);
  void setAsideUnreadableGlobal();

  platform::Defaults& suite_;
  std::optional<orvin::editor::TimelineShortcut> recording_;
  std::optional<PrintShortcutAction> recordingGlobal_;
  QPointer<QWindow> recordingWindow_;
  bool filtering_ = false;
  QString captureMessage_;
  std::unique_ptr<PanelPrintShortcutRelay> relay_;
};

}  // namespace orvin2
