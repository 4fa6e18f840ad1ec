// ImportRun: the commit of the import and organize workspace: whether the run may start and the one
// sentence that says why not, the confirmation's texts, and the confirmed run itself, which builds
// the job body through the model, records the session among the recent sessions, hands the job to
// the commit sink and shows the queue screen.
//
// Headless: the workspace's view binds its properties and calls confirm()/cancel()/runImportation().
// Everything is computed on demand from the collaborators handed in (the editor's tracks, grid and
// tempo, the session manager, the settings); call refresh() when one of them changed, the model's
// own changes are followed already. Each property announces itself only when its value changed.
//
// GUI thread only; nothing here waits.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Navigation/AppState.h"
#include "Orvin2PanelUI/Screens/Import/ImportCommitSink.h"
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Orvin2Shared/Models/Session/PlannedSession.h"
#include "VardaProToolsKit/Models/SessionInfo.h"

namespace orvin2 {

class ImportRun final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isOrganize READ isOrganize NOTIFY textsChanged)
  // Empty when the run may start.
  Q_PROPERTY(QString commitBlockReason READ commitBlockReasonText NOTIFY textsChanged)
  Q_PROPERTY(bool canRun READ canRun NOTIFY textsChanged)
  // Empty unless an organize's session is no longer the one open in Pro Tools: then why it cannot run.
  Q_PROPERTY(QString sessionMismatch READ sessionMismatchText NOTIFY textsChanged)
  Q_PROPERTY(QString finalActionLabel READ finalActionLabel NOTIFY textsChanged)
  Q_PROPERTY(bool isConfirmingImport READ isConfirmingImport WRITE setConfirmingImport NOTIFY isConfirmingImportChanged)
  Q_PROPERTY(QString confirmationTitle READ confirmationTitle NOTIFY textsChanged)
  Q_PROPERTY(QString confirmationMessage READ confirmationMessage NOTIFY textsChanged)
  Q_PROPERTY(QString confirmationPrimaryTitle READ confirmationPrimaryTitle NOTIFY textsChanged)
  Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)

 public:
  using Path = std::filesystem::path;
  struct Dependencies {
    QPointer<ProToolsImportSessionViewModel> model;
    std::function<std::vector<orvin::editor::Track>()> tracks;
    std::function<AppState()> screen;
    std::function<std::optional<varda::protools::SessionInfo>()> currentSession;
    std::function<std::vector<std::string>()> loadedAudioTrackNames;
    // The order the editor listed those tracks in once loaded (organize).
    std::function<std::vector<std::string>()> loadedEditorOrder;
    // The session the organize workspace's tracks were read from, as read then.
    std::function<std::optional<PlannedSession>()> loadedSession;
    std::function<std::vector<StereoTrackPair>()> loadedStereoPairs;
    std::function<ImportDefaults()> importDefaults;
    std::function<bool()> linkedBPM;
    std::function<bool()> gridIsMusical;
    std::function<orvin::editor::Tempo()> tempo;
    // Whether the editor's tempo is the user's or a confident detection's; unset counts as not.
    std::function<bool()> isTempoBelieved;
    std::function<std::map<Path, FakeToMono>()> stereoVerdicts;
    std::function<std::map<Path, Path>()> stereoOriginals;
    std::function<std::map<Path, StereoContentAction>()> stereoActions;
    std::function<std::optional<AudioClassification>(const Path&)> classification;
    std::function<void(const varda::protools::SessionInfo&, AppState, std::uint64_t)> recordRecent;
    ImportCommitSink sink;
    // Moves the panel to the queue screen.
    std::function<void()> showProcessing;
    // Runs `proceed` (the queueing and the move to the queue screen) once the user may commit: at
    // once when signed in, else after a sign-in the panel asks for, naming `taskName` ("Import",
    // "Organize") as what waits; never, when the user leaves instead. Unset: at once.
    std::function<void(const std::string& taskName, std::function<void()> proceed)> requireAccount;
  };

  explicit ImportRun(Dependencies dependencies, QObject* parent = nullptr);

  bool isOrganize() const;
  bool isDestinationReady() const;
  std::optional<std::string> commitBlockReason() const;
  // For an organize: why the session open now is not the one its tracks were read from; nothing
  // while it is (or for an import).
  std::optional<std::string> sessionMismatch() const;
  std::size_t routedTracksCount() const;
  std::vector<std::string> tracksToDelete() const;
  std::vector<StereoTrackPair> stereoPairsToFold() const;
  std::optional<double> resolvedSessionTempoBPM() const;
  std::optional<SessionMeter> resolvedSessionMeter() const;
  std::string destinationSummary() const;
  std::string confirmationMessageText() const;
  std::string queueJobTitle() const;

  QString commitBlockReasonText() const { return QString::fromStdString(commitBlockReason().value_or("")); }
  bool canRun() const { return !commitBlockReason().has_value(); }
  QString sessionMismatchText() const { return QString::fromStdString(sessionMismatch().value_or("")); }
  QString finalActionLabel() const { return isOrganize() ? QStringLiteral("Organize") : QStringLiteral("Import"); }
  bool isConfirmingImport() const { return isConfirmingImport_; }
  void setConfirmingImport(bool confirming);
  QString confirmationTitle() const;
  QString confirmationMessage() const { return QString::fromStdString(confirmationMessageText()); }
  QString confirmationPrimaryTitle() const;
  QString cancelTitle() const { return QStringLiteral("Keep Editing"); }

  // The final action: opens the confirmation while the run may start.
  Q_INVOKABLE void requestRun();
  // The confirmation's primary button: closes it, then runs while the run may still start.
  Q_INVOKABLE void confirm();
  // "Keep Editing".
  Q_INVOKABLE void cancel();
  // The run; false (and nothing queued, recorded or shown) when there is no job body.
  Q_INVOKABLE bool runImportation();
  // Re-announces the texts that changed since they were last announced.
  Q_INVOKABLE void refresh();

 signals:
  void textsChanged();
  void isConfirmingImportChanged();

 private:
  struct Texts {
    QString blockReason;
    QString mismatch;
    QString title;
    QString message;
    QString primary;
    bool organize = false;
    friend bool operator==(const Texts&, const Texts&) = default;
  };
  Texts currentTexts() const;
  std::vector<orvin::editor::Track> editorTracks() const;

  Dependencies deps_;
  bool isConfirmingImport_ = false;
  Texts lastTexts_;
};

}  // namespace orvin2
