// ExportSessionScreen: what the export screen (ExportSessionView.qml) shows and does around its
// pages: the bottom bar's status text, the Print action with its "Run this print?" question when
// other jobs wait, the commit that hands the export job to the queue and shows the processing
// screen, and the start-up that attaches the export model and loads the open session.
//
// The panel graph makes one over its export model and queue and keeps it; the view calls appear()
// each time it comes on screen. A commit that sends no job (nothing selected, Pro Tools showing
// another session, a model not attached) keeps the screen, says why in commitRefusal and records no
// recent session: only a job that went to the queue counts as a print. GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <string_view>

#include "Orvin2PanelUI/Models/Settings/PrintShortcutBindings.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"

namespace platform {
class Sleeper;
}

namespace orvin2 {

class PanelQueue;
class PrintEditorScreen;
class PrintSettingsPage;
class PrintsListScreen;

class ExportSessionScreen : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* viewModel READ viewModelObject CONSTANT)
  Q_PROPERTY(QObject* printsList READ printsListObject CONSTANT)
  Q_PROPERTY(QObject* printSettings READ printSettingsObject CONSTANT)
  Q_PROPERTY(QObject* printEditor READ printEditorObject CONSTANT)
  Q_PROPERTY(int pendingJobCount READ pendingJobCount NOTIFY queueChanged)
  Q_PROPERTY(int processAllCount READ processAllCount NOTIFY queueChanged)
  Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY queueChanged)
  Q_PROPERTY(QString processAllLabel READ processAllLabel NOTIFY queueChanged)
  Q_PROPERTY(QString commitRefusal READ commitRefusal NOTIFY commitRefusalChanged)

 public:
  static constexpr std::string_view kConfirmTitle = "Run this print?";
  static constexpr std::string_view kPrintThisOnly = "Print this only";
  static constexpr std::string_view kNoJobRefusal = "Nothing was printed: select at least one print.";

  struct Dependencies {
    ProToolsExportSessionViewModel& model;
    PanelQueue& queue;
    // The model's collaborators but the commit sink, which the screen adds; called at each
    // appearance. Empty: the model stays unattached and its load says export is not configured.
    std::function<ProToolsExportSessionViewModel::Dependencies()> modelDependencies;
    // Records the session as recently exported with its track count; may be empty.
    std::function<void(const varda::protools::SessionInfo& session, int tracksCount)> recordRecent;
    // Shows the processing screen.
    std::function<void()> showProcessing;
    // Shows page 1 (the print settings) or page 0 (the prints list).
    std::function<void(int page)> showPage;
    // The print folder dialog's remembered folders (PrintSettingsPage::Folders); may be empty.
    std::function<void(const QUrl& folder)> rememberPrintFolder;
    std::function<QUrl(const QUrl& fallback)> printFolderStart;
    // The print shortcut bindings in force, for the note beside "Create Custom Print"; none: the
    // defaults.
    std::function<PrintShortcutBindings()> printShortcuts;
    // The graph's clock, which the print editor's typed range and the print preview wait on; none:
    // the steady clock.
    platform::Sleeper* clock = nullptr;
  };

  explicit ExportSessionScreen(Dependencies dependencies, QObject* parent = nullptr);
  ~ExportSessionScreen() override;

  PrintsListScreen& printsList() const { return *printsList_; }
  PrintEditorScreen& printEditor() const { return *printEditor_; }

  // Attaches the model with a fresh commit sink and loads the open session.
  Q_INVOKABLE void appear();
  // "<n> print(s) selected" on the prints page (0), "<n> print(s) to print" on the settings page;
  // "Reading the session…" while the model reads the session (Print waits until then).
  Q_INVOKABLE QString statusText(int page) const;
  // The bar's Print: true when other jobs wait and the view must ask first (then nothing is sent);
  // otherwise it commits this print at once and returns false.
  Q_INVOKABLE bool requestPrint();
  // Sends the job (with every queued job when `processAll`), then shows the processing screen;
  // a commit that sends nothing stays (see the type comment).
  Q_INVOKABLE void commit(bool processAll);
  // The bar picked a page: 1 shows the print settings, any other the prints list.
  Q_INVOKABLE void showPage(int page);

  int pendingJobCount() const;
  int processAllCount() const { return pendingJobCount() + 1; }
  QString confirmMessage() const;
  QString processAllLabel() const;
  QString commitRefusal() const { return commitRefusal_; }

 signals:
  void queueChanged();
  void commitRefusalChanged();

 private:
  QObject* viewModelObject() const { return &model_; }
  QObject* printsListObject() const;
  QObject* printSettingsObject() const;
  QObject* printEditorObject() const;
  ExportCommitSink makeSink();
  void setCommitRefusal(QString refusal);

  ProToolsExportSessionViewModel& model_;
  QPointer<PanelQueue> queue_;
  std::function<ProToolsExportSessionViewModel::Dependencies()> modelDependencies_;
  std::function<void(const varda::protools::SessionInfo&, int)> recordRecent_;
  std::function<void()> showProcessing_;
  std::function<void(int)> showPage_;
  PrintsListScreen* printsList_;
  PrintEditorScreen* printEditor_;
  PrintSettingsPage* printSettings_;
  QString commitRefusal_;
  // Set by the sink when a job went to the queue during the current commit.
  bool sent_ = false;
};

}  // namespace orvin2
