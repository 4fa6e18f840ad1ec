/*
 * Decides whether an import or organize may start, words its confirmation and starts it. Inputs
 * are pulled from the callbacks in deps_ on demand and passed to the functions of ImportRunRules;
 * the only state kept besides is the open confirmation and the texts last announced. Control runs
 * from requestRun() through confirm() to runImportation(), which has the model build the payload
 * and hands it to the sink, by way of requireAccount when that is set. Callbacks may be unset, so
 * each use tests for that first.
 */
#include "Orvin2PanelUI/Screens/Import/ImportRun.h"

#include "Orvin2PanelUI/Screens/Import/ImportRunRules.h"

namespace orvin2 {

ImportRun::ImportRun(Dependencies dependencies, QObject* parent) : QObject(parent), deps_(std::move(dependencies)) {
  if (ProToolsImportSessionViewModel* model = deps_.model) {
    for (const auto signal : {&ProToolsImportSessionViewModel::selectedRoutesChanged,
                              &ProToolsImportSessionViewModel::importTypeChanged,
                              &ProToolsImportSessionViewModel::placeTracksTypeChanged,
                              &ProToolsImportSessionViewModel::isPlacementIncompleteChanged}) {
      // With `this` as the context object, Qt drops the connection when either side is destroyed.
      // refresh() compares before it emits, so a model change that alters no text stays silent.
      connect(model, signal, this, &ImportRun::refresh);
    }
  }
  // The baseline for refresh(): without it the first refresh would compare against empty texts and
  // announce a change that did not happen. This calls the callbacks, so they must be usable during
  // construction.
  lastTexts_ = currentTexts();
}

std::vector<orvin::editor::Track> ImportRun::editorTracks() const { return deps_.tracks ? deps_.tracks() : std::vector<orvin::editor::Track>{}; }

// An unset screen counts as an import, as it does in runImportation().
bool ImportRun::isOrganize() const { return deps_.screen && deps_.screen() == AppState::organize; }

// An organize needs only an open session. An import leaves the answer to the model, which is told
// whether a session is open and returns a destination or nothing.
bool ImportRun::isDestinationReady() const {
  const bool hasSession = deps_.currentSession && deps_.currentSession().has_value();
  if (isOrganize()) return hasSession;
  return deps_.model && deps_.model->destination(hasSession).has_value();
}

// Nothing is compared for an import, or while no loaded session is known. With no session open,
// refusalFor() is still asked and gets an empty optional.
std::optional<std::string> ImportRun::sessionMismatch() const {
  if (!isOrganize() || !deps_.loadedSession) return std::nullopt;
  const std::optional<PlannedSession> loaded = deps_.loadedSession();
  if (!loaded) return std::nullopt;
  return loaded->refusalFor(deps_.currentSession ? deps_.currentSession() : std::nullopt);
}

// The rules' reason is worked out first, and a mismatch may then replace it: with the wrong
// session open and the placement incomplete, the mismatch is reported. canRun() rests on this
// result.
std::optional<std::string> ImportRun::commitBlockReason() const {
  const bool incomplete = deps_.model && deps_.model->isPlacementIncomplete();
  std::optional<std::string> reason =
      ImportRunRules::commitBlockReason(!editorTracks().empty(), isOrganize(), isDestinationReady(), incomplete);
  // Without a session at all the shorter reason says it; otherwise the wrong session comes first.
  if (isDestinationReady() && !editorTracks().empty()) {
    if (std::optional<std::string> mismatch = sessionMismatch()) return mismatch;
  }
  return reason;
}

// Goes through the editor's tracks instead of taking the size of selectedRoutes(), so a route held
// for a track that has left the editor is not counted and the result cannot exceed the number of
// tracks.
std::size_t ImportRun::routedTracksCount() const {
  if (!deps_.model) return 0;
  std::size_t count = 0;
  for (const auto& track : editorTracks()) count += deps_.model->selectedRoutes().contains(track.id) ? 1 : 0;
  return count;
}

std::vector<std::string> ImportRun::tracksToDelete() const {
  return ImportRunRules::tracksToDelete(editorTracks(), deps_.loadedAudioTrackNames ? deps_.loadedAudioTrackNames() : std::vector<std::string>{},
                                        deps_.loadedStereoPairs ? deps_.loadedStereoPairs() : std::vector<StereoTrackPair>{},
                                        isOrganize());
}

std::vector<StereoTrackPair> ImportRun::stereoPairsToFold() const {
  return ImportRunRules::stereoPairsToFold(
      editorTracks(), deps_.loadedStereoPairs ? deps_.loadedStereoPairs() : std::vector<StereoTrackPair>{}, isOrganize());
}

// Unset linkedBPM, gridIsMusical or isTempoBelieved counts as false, and any one of them being
// false leaves the session tempo alone.
std::optional<double> ImportRun::resolvedSessionTempoBPM() const {
  if (!deps_.tempo) return std::nullopt;
  return ImportRunRules::resolvedSessionTempoBPM(deps_.linkedBPM && deps_.linkedBPM(), deps_.gridIsMusical && deps_.gridIsMusical(),
                                                 deps_.tempo().bpm(), deps_.isTempoBelieved && deps_.isTempoBelieved());
}

std::optional<SessionMeter> ImportRun::resolvedSessionMeter() const {
  if (!deps_.tempo) return std::nullopt;
  // Fetched once, so that beats and note value come from the same tempo.
  const orvin::editor::Tempo tempo = deps_.tempo();
  return ImportRunRules::resolvedSessionMeter(deps_.linkedBPM && deps_.linkedBPM(), deps_.gridIsMusical && deps_.gridIsMusical(),
                                              tempo.signature().beats(), tempo.signature().noteValue());
}

std::string ImportRun::destinationSummary() const {
  if (isOrganize()) return "into the session open in Pro Tools";
  const bool hasSession = deps_.currentSession && deps_.currentSession().has_value();
  return deps_.model ? deps_.model->destinationSummary(hasSession) : "into Pro Tools";
}

// Takes tempo, meter and deletions from the same functions that runImportation() uses to fill the
// payload. Keep the two in step, or the question would describe a different job from the one that
// runs.
std::string ImportRun::confirmationMessageText() const {
  if (!deps_.model) return {};
  return ImportRunRules::confirmationMessage(destinationSummary(), deps_.model->importType(), deps_.model->placeTracksType(),
                                             routedTracksCount(), editorTracks().size(), resolvedSessionTempoBPM(),
                                             resolvedSessionMeter(), tracksToDelete());
}

std::string ImportRun::queueJobTitle() const {
  std::optional<std::string> sessionName;
  if (deps_.currentSession) {
    if (const auto session = deps_.currentSession()) sessionName = session->name;
  }
  return ImportRunRules::queueJobTitle(isOrganize(), sessionName, deps_.model ? deps_.model->sessionFileName() : std::string());
}

void ImportRun::setConfirmingImport(bool confirming) {
  if (isConfirmingImport_ == confirming) return;
  isConfirmingImport_ = confirming;
  emit isConfirmingImportChanged();
}

QString ImportRun::confirmationTitle() const { return QString::fromStdString(ImportRunRules::confirmationTitle(isOrganize())); }

QString ImportRun::confirmationPrimaryTitle() const {
  return QString::fromStdString(ImportRunRules::primaryButtonTitle(isOrganize(), editorTracks().size()));
}

void ImportRun::requestRun() {
  if (!canRun()) return;
  // Brings the announced texts up to date before the question opens, so that it shows the current
  // track count, tempo and deletions.
  refresh();
  setConfirmingImport(true);
}

void ImportRun::confirm() {
  // Closed before the check, so the question goes away even when the run has become blocked.
  setConfirmingImport(false);
  // The session may have changed while the question was open.
  if (!canRun()) return;
  runImportation();
}

void ImportRun::cancel() { setConfirmingImport(false); }

// Checks only the model and the session match; the other block reasons belong to canRun(), which
// confirm() asks first. True means the job was handed on, not that it is queued: requireAccount
// may call `proceed` later or not at all.
bool ImportRun::runImportation() {
  if (!deps_.model) return false;
  if (sessionMismatch()) return false;
  // Captured by `proceed` below, so the recent-session entry names the screen the run was started
  // from, even if the panel has moved on during a sign-in.
  const AppState screen = deps_.screen ? deps_.screen() : AppState::import;
  const std::vector<orvin::editor::Track> tracks = ImportRunRules::organizeTrackOrder(
      editorTracks(), deps_.loadedEditorOrder ? deps_.loadedEditorOrder() : std::vector<std::string>{},
      deps_.loadedAudioTrackNames ? deps_.loadedAudioTrackNames() : std::vector<std::string>{},
      screen == AppState::organize);
  const std::optional<varda::protools::SessionInfo> session =
      deps_.currentSession ? deps_.currentSession() : std::nullopt;

  ProToolsImportSessionViewModel::PayloadArguments arguments;
  arguments.tracks = tracks;
  arguments.isOrganize = screen == AppState::organize;
  arguments.hasCurrentSession = session.has_value();
  if (session && session->path) arguments.sessionPath = session->path->string();
  arguments.defaults = deps_.importDefaults ? deps_.importDefaults() : ImportDefaults{};
  arguments.sessionTempoBPM = resolvedSessionTempoBPM();
  arguments.sessionMeter = resolvedSessionMeter();
  arguments.tracksToDelete = tracksToDelete();
  arguments.stereoPairs = stereoPairsToFold();
  if (deps_.stereoVerdicts) arguments.stereoVerdicts = deps_.stereoVerdicts();
  if (deps_.stereoOriginals) arguments.stereoOriginals = deps_.stereoOriginals();
  if (deps_.stereoActions) arguments.stereoActions = deps_.stereoActions();
  if (deps_.classification) {
    for (const auto& track : tracks) {
      // The first clip's file stands for the whole track, and a track without clips has none to
      // look up. When two tracks share a file, emplace keeps the first verdict.
      if (track.clips.empty()) continue;
      const Path& file = track.clips.front().sourceURL;
      if (auto verdict = deps_.classification(file)) arguments.classifications.emplace(file, std::move(*verdict));
    }
  }
  // `arguments` is moved from here and must not be read afterwards.
  std::optional<ImportJobPayload> payload = deps_.model->makeImportPayload(std::move(arguments));
  if (!payload) return false;
  // An organize names the session its tracks were read from, so the helper runs it there or not at all.
  if (screen == AppState::organize && deps_.loadedSession) {
    if (const std::optional<PlannedSession> loaded = deps_.loadedSession()) payload->setPlannedSession(*loaded);
  }

  const std::string subtitle = ImportRunRules::jobSubtitle(tracks.size());
  const std::string title = queueJobTitle();
  // What was confirmed is what runs, however long a sign-in takes.
  auto proceed = [this, self = QPointer<ImportRun>(this), payload = std::move(*payload), title, subtitle, screen,
                  trackCount = tracks.size()] {
    // A late callback may outlive this object. deps_ is reached through `this`, so this test has
    // to come before any use of it.
    if (!self) return;
    // Asked again: the session may have closed since the button was pressed.
    if (deps_.recordRecent && deps_.currentSession) {
      if (const auto open = deps_.currentSession()) deps_.recordRecent(*open, screen, trackCount);
    }
    if (deps_.sink.runNow) deps_.sink.runNow(payload, title, subtitle);
    if (deps_.showProcessing) deps_.showProcessing();
  };
  if (deps_.requireAccount) {
    deps_.requireAccount(finalActionLabel().toStdString(), std::move(proceed));
  } else {
    proceed();
  }
  return true;
}

// Whatever textsChanged announces must be a member here or follow from one, as canRun follows from
// the block reason and finalActionLabel from isOrganize. Otherwise a change to that property alone
// would not be announced.
ImportRun::Texts ImportRun::currentTexts() const {
  return Texts{commitBlockReasonText(), sessionMismatchText(), confirmationTitle(), confirmationMessage(), confirmationPrimaryTitle(), isOrganize()};
}

void ImportRun::refresh() {
  Texts texts = currentTexts();
  if (texts == lastTexts_) return;
  // Stored before the signal goes out, so a slot that calls refresh() again finds no difference
  // and does not emit in a loop.
  lastTexts_ = std::move(texts);
  emit textsChanged();
}

}  // namespace orvin2
