// PanelDiagnosticsExport: the behaviour of the settings' "Export Debug Logs…" button: write the
// diagnostics archive into the folder the user chose, then show it selected in the file manager, or
// say why there is none.
//
// The view opens a folder dialog at `startFolder`, the remembered folder of the logs archive
// (RememberedFolders, purpose "logsArchive"), and hands the chosen folder to exportTo(). exportTo()
// remembers the choice at once (so a failed export keeps it), clears the last failure's message,
// writes the panel's log for the collector (PanelLogSnapshot), sets `exporting` (the view shows its
// progress) and runs the collector (DiagnosticsCollector). When it ends,
// a made archive is revealed, selected, in its folder (FileRevealer: the file manager asked over the
// session bus, else the folder opened through Workspace::openFolder) and `exporting` clears; a failure sets `errorMessage` first, which the view shows in its "Couldn't export debug
// logs" dialog until dismissError(). While `exporting` is true the button is disabled and
// exportTo() does nothing. Nothing cancels a running export but the collector's time limit or the
// object's destruction.
//
// Each signal is emitted once per change of its property. GUI thread; the collaborators given to
// the constructor must outlive the object.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "Orvin2PanelUI/CoreManagers/FileRevealer.h"
#include "Orvin2PanelUI/PanelCore/DiagnosticsCollector.h"
#include "Platform/Workspace/Workspace.h"

namespace platform {
class Defaults;
}

namespace orvin2 {

class PanelDiagnosticsExport final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
  // Where the folder dialog opens; empty lets the system choose.
  Q_PROPERTY(QUrl startFolder READ startFolder NOTIFY startFolderChanged)

 public:
  struct Services {
    // Where the chosen folder is remembered (the product's defaults).
    platform::Defaults& defaults;
    // Opens the archive's folder where no file manager can show the archive itself.
    platform::Workspace workspace;
    // The collector script; none when the installation lacks it.
    std::optional<std::filesystem::path> script;
    // Measures the collector's time limit.
    varda::panelkit::PanelClockTimers& timers;
    // Writes the panel's log where the collector finds it; by default PanelLogSnapshot of the
    // process's log store into its default folder.
    std::function<void()> writePanelLog = {};
    // Where the file manager is asked to show the archive selected; a bus that is not connected
    // leaves only the folder to open.
    QDBusConnection fileManagerBus = QDBusConnection::sessionBus();
  };

  explicit PanelDiagnosticsExport(Services services, QObject* parent = nullptr);
  ~PanelDiagnosticsExport() override;

  bool exporting() const { return exporting_; }
  QString errorMessage() const { return errorMessage_; }
  QUrl startFolder() const;

  // Exports into the local folder `folder` (a file URL); a URL that is not a local file does nothing.
  Q_INVOKABLE void exportTo(const QUrl& folder);
  // Clears the error message (the dialog's button, or any other dismissal).
  Q_INVOKABLE void dismissError();

 signals:
  void exportingChanged();
  void errorMessageChanged();
  void startFolderChanged();

 private:
  void finished(const DiagnosticsOutcome& outcome);
  void setExporting(bool exporting);
  void setErrorMessage(const QString& message);

  platform::Defaults& defaults_;
  platform::Workspace workspace_;
  std::function<void()> writePanelLog_;
  FileRevealer revealer_;
  DiagnosticsCollector collector_;
  bool exporting_ = false;
  QString errorMessage_;
};

}  // namespace orvin2
