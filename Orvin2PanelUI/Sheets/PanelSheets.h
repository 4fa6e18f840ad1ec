// PanelSheets: what the panel's root view lays over its column: which sheet window is up (the
// settings or the import workspace), and the toast at the bottom.
//
// The two sheets never show together from the root: while the workspace is up it presents the
// settings itself (PanelWorkflowSheet), so a settings request raised meanwhile shows from the root
// once the workspace closes. Closing the workspace, by its own controls or by the system, keeps the
// screen (the column then shows the reopener); whenever it goes away the editor stops playing and a
// running route discovery is cancelled. The toast shows the workspace's or export screen's message
// before a print shortcut's; dismissing it clears both.
//
// One per root view, over the panel graph's navigation. The action slots may be empty while the
// models behind them are not built yet. GUI thread only; each signal is emitted on a change only.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace orvin2 {

class PanelNavigation;

class PanelSheets final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool showsSettingsSheet READ showsSettingsSheet NOTIFY showsSettingsSheetChanged)
  Q_PROPERTY(bool showsWorkspaceSheet READ showsWorkspaceSheet NOTIFY showsWorkspaceSheetChanged)
  Q_PROPERTY(QString toastMessage READ toastMessage NOTIFY toastMessageChanged)
  Q_PROPERTY(bool showsToast READ showsToast NOTIFY toastMessageChanged)

 public:
  struct Services {
    std::function<void()> stopEngine;
    std::function<void()> cancelRouteDiscovery;
  };

  PanelSheets(PanelNavigation& navigation, Services services, QObject* parent = nullptr);

  bool showsSettingsSheet() const;
  bool showsWorkspaceSheet() const;
  QString toastMessage() const;
  bool showsToast() const { return commitMessage_.has_value() || printShortcutMessage_.has_value(); }

  // The workspace's or export screen's outcome; none clears it.
  void setCommitMessage(std::optional<std::string> message);
  // A print shortcut's outcome; none clears it.
  void setPrintShortcutMessage(std::optional<std::string> message);
  const std::optional<std::string>& commitMessage() const { return commitMessage_; }

  // "Open Workspace": raises the workspace sheet again over the screen in force.
  Q_INVOKABLE void openWorkspace();
  // The workspace window was closed by the system (or its close control): the screen stays.
  Q_INVOKABLE void dismissWorkspace();
  Q_INVOKABLE void dismissSettings();
  Q_INVOKABLE void dismissToast();

 signals:
  void showsSettingsSheetChanged();
  void showsWorkspaceSheetChanged();
  void toastMessageChanged();

 private:
  void followWorkspaceFlag();
  void followSettingsFlag();

  PanelNavigation& navigation_;
  Services services_;
  bool showsSettingsSheet_;
  bool showsWorkspaceSheet_;
  std::optional<std::string> commitMessage_;
  std::optional<std::string> printShortcutMessage_;
};

}  // namespace orvin2
