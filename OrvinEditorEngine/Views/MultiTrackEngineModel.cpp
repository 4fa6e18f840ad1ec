/*
 * Presents the engine to QML: state goes out as strings, lists and maps, and calls come in with
 * ids as text. The model owns the engine and the main loop it runs on, and keeps no copy of the
 * engine's state, so getters convert afresh on every read. When the engine publishes a property,
 * announce() emits the matching signal and bindings read the getter again. Adding tracks is the
 * asynchronous part: a coroutine hands the engine a completion and waits on a future that the
 * completion finishes.
 */
#include "OrvinEditorEngine/Views/MultiTrackEngineModel.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <qcoro/qcorofuture.h>

#include "OrvinEditorEngine/Core/AudioFileLoading.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/MultiTrackPlaying.h"
#include "OrvinEditorEngine/Views/QtMainLoop.h"
#include "Platform/Concurrency/Sleeper.h"

namespace orvin::editor {

namespace {

QString text(const platform::Uuid& id) { return QString::fromStdString(id.text()); }

// An absent id becomes an empty string, which is how QML sees that nothing is selected.
QString text(const std::optional<platform::Uuid>& id) { return id ? text(*id) : QString(); }

// Text that does not parse yields no id. Callers differ in what they do then: selectTrack(),
// selectClip(), toggleMute() and toggleSolo() pass the absence on to the engine, while
// clickTrack(), clickClip() and setFaderDB() drop the call.
std::optional<platform::Uuid> uuid(const QString& value) { return platform::Uuid::parse(value.toStdString()); }

QStringList texts(const MultiTrackEngine::IDSet& ids) {
  QStringList result;
  result.reserve(static_cast<qsizetype>(ids.size()));
  for (const auto& id : ids) result.push_back(text(id));
  result.sort();  // sets have no order; a stable one keeps bindings from seeing false changes
  return result;
}

QString text(const std::optional<std::string>& value) { return value ? QString::fromStdString(*value) : QString(); }

QVariantMap clipMap(const TrackClip& clip) {
  return {{"id", text(clip.id)},
          {"name", QString::fromStdString(clip.name)},
          {"startTime", clip.startTime},
          {"sourceStart", clip.sourceStart},
          {"duration", clip.duration},
          {"sourceURL", QString::fromStdString(clip.sourceURL.string())}};
}

// The map is a snapshot with its clips nested inside, so changing it in QML does not reach the
// engine.
QVariantMap trackMap(const Track& track) {
  QVariantList clips;
  for (const TrackClip& clip : track.clips) clips.push_back(clipMap(clip));
  return {{"id", text(track.id)},
          {"name", QString::fromStdString(track.name)},
          {"sourceName", QString::fromStdString(track.sourceName)},
          {"index", static_cast<qlonglong>(track.index)},
          {"categoryName", QString::fromStdString(track.category.name)},
          {"categoryColor", static_cast<uint>(track.category.color & 0xFFFFFFU)},
          {"clips", clips}};
}

QVariantMap failureMap(const LoadFailure& failure) {
  return {{"file", QString::fromStdString(failure.file.string())}, {"reason", QString::fromStdString(failure.reason)}};
}

const char* gridModeName(MultiTrackEngine::GridMode mode) {
  return mode == MultiTrackEngine::GridMode::musical ? "musical" : "seconds";
}

// There is no default label, so compilers that check enum switches can point out an enumerator
// added later. Until it gets a case, it reads as "none".
const char* tempoSourceName(MultiTrackEngine::TempoSource source) {
  switch (source) {
    case MultiTrackEngine::TempoSource::detected:
      return "detected";
    case MultiTrackEngine::TempoSource::user:
      return "user";
    case MultiTrackEngine::TempoSource::none:
      break;
  }
  return "none";
}

const char* confidenceName(TempoEstimate::Confidence confidence) {
  switch (confidence) {
    case TempoEstimate::Confidence::high:
      return "high";
    case TempoEstimate::Confidence::medium:
      return "medium";
    case TempoEstimate::Confidence::low:
      break;
  }
  return "low";
}

// Runs `start` with a completion that fills the returned future's outcome; a completion that is
// never called (the engine went away) leaves the outcome empty.
struct PendingOutcome {
  // Shared between the waiting coroutine and the completion, so whichever of them goes first, the
  // other still has a valid object to write or read.
  std::shared_ptr<AdditionOutcome> outcome = std::make_shared<AdditionOutcome>();
  QFuture<void> future;
  MultiTrackEngine::AdditionDone completion;
};

PendingOutcome pendingOutcome() {
  PendingOutcome pending;
  // QPromise can be moved but not copied; holding it by shared pointer keeps the completion
  // copyable. After this function returns, the completion and its copies are the promise's only
  // owners, so dropping the last of them uncalled destroys the promise, which cancels and finishes
  // the future and lets the waiting coroutine go on.
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  pending.future = promise->future();
  pending.completion = [promise, outcome = pending.outcome](AdditionOutcome result) {
    *outcome = std::move(result);
    // Must come after the outcome is stored: finishing the future releases the coroutine, which
    // moves the outcome out at once.
    promise->finish();
  };
  return pending;
}

}  // namespace

// The engine is given the loop, and the subscription needs the engine, so they must be built in
// that order. C++ initialises members in the order the class declares them, not the order written
// here, so the header has to declare loop_, engine_ and subscription_ in this sequence. The clock
// is taken by reference and is not owned by the model.
MultiTrackEngineModel::MultiTrackEngineModel(std::shared_ptr<const AudioFileLoading> loader,
                                             std::shared_ptr<MultiTrackPlaying> player, platform::Sleeper& clock,
                                             std::int64_t baseBinSize, std::int64_t maximumConcurrentDecodes,
                                             QObject* parent)
    : QObject(parent),
      loop_(std::make_unique<QtMainLoop>(*this, clock)),
      engine_(std::make_unique<MultiTrackEngine>(std::move(loader), std::move(player), *loop_, clock, baseBinSize,
                                                 maximumConcurrentDecodes)),
      subscription_(engine_->subscribe([this](EngineProperty property) { announce(property); })) {}

// Tears down in the reverse order of construction. The subscription goes first so that nothing the
// engine publishes while it is being destroyed reaches announce() on a half-destroyed model, and
// the engine goes before the loop it was given a reference to.
MultiTrackEngineModel::~MultiTrackEngineModel() {
  subscription_.reset();
  engine_.reset();
  loop_.reset();
}

// Signals carry no value, so it is the getter's result at the time of reading that bindings see. A
// new engine property needs a case here as well as a getter and a signal; without the case its
// changes pass silently and bindings go stale.
void MultiTrackEngineModel::announce(EngineProperty property) {
  switch (property) {
    case EngineProperty::tracks:
      emit tracksChanged();
      return;
    case EngineProperty::selectedTrackID:
      emit selectedTrackIDChanged();
      return;
    case EngineProperty::selectedTrackIDs:
      emit selectedTrackIDsChanged();
      return;
    case EngineProperty::selectedClipID:
      emit selectedClipIDChanged();
      return;
    case EngineProperty::loadError:
      emit loadErrorChanged();
      return;
    case EngineProperty::loadFailures:
      emit loadFailuresChanged();
      return;
    case EngineProperty::isPlaying:
      emit isPlayingChanged();
      return;
    case EngineProperty::mutedTrackIDs:
      emit mutedTrackIDsChanged();
      return;
    case EngineProperty::soloedTrackIDs:
      emit soloedTrackIDsChanged();
      return;
    case EngineProperty::faderDB:
      emit faderDBChanged();
      return;
    case EngineProperty::waveformDisplayScale:
      emit waveformDisplayScaleChanged();
      return;
    case EngineProperty::selection:
      emit selectionChanged();
      return;
    case EngineProperty::isLooping:
      emit isLoopingChanged();
      return;
    case EngineProperty::isFollowingPlayhead:
      emit isFollowingPlayheadChanged();
      return;
    case EngineProperty::markers:
      emit markersChanged();
      return;
    case EngineProperty::snapInterval:
      emit snapIntervalChanged();
      return;
    case EngineProperty::isSnapEnabled:
      emit isSnapEnabledChanged();
      return;
    case EngineProperty::tempo:
      emit tempoChanged();
      return;
    case EngineProperty::gridMode:
      emit gridModeChanged();
      return;
    case EngineProperty::gridDivision:
      emit gridDivisionChanged();
      return;
    case EngineProperty::tempoSource:
      emit tempoSourceChanged();
      return;
    case EngineProperty::tempoEstimate:
      emit tempoEstimateChanged();
      return;
    case EngineProperty::isDetectingTempo:
      emit isDetectingTempoChanged();
      return;
    case EngineProperty::canUndo:
      emit canUndoChanged();
      return;
    case EngineProperty::canRedo:
      emit canRedoChanged();
      return;
    case EngineProperty::undoActionName:
      emit undoActionNameChanged();
      return;
    case EngineProperty::redoActionName:
      emit redoActionNameChanged();
      return;
  }
}

// Rebuilds every track and clip map on each call, so a caller that loops over the tracks should
// read the list once and keep it rather than index the property repeatedly.
QVariantList MultiTrackEngineModel::tracks() const {
  QVariantList result;
  for (const Track& track : engine_->tracks()) result.push_back(trackMap(track));
  return result;
}

QString MultiTrackEngineModel::selectedTrackID() const { return text(engine_->selectedTrackID()); }
QStringList MultiTrackEngineModel::selectedTrackIDs() const { return texts(engine_->selectedTrackIDs()); }
QString MultiTrackEngineModel::selectedClipID() const { return text(engine_->selectedClipID()); }

QVariantMap MultiTrackEngineModel::loadError() const {
  // No error is an empty map, so views should test for a key such as "file" rather than for null.
  return engine_->loadError() ? failureMap(*engine_->loadError()) : QVariantMap{};
}

QVariantList MultiTrackEngineModel::loadFailures() const {
  QVariantList result;
  for (const LoadFailure& failure : engine_->loadFailures()) result.push_back(failureMap(failure));
  return result;
}

bool MultiTrackEngineModel::isPlaying() const { return engine_->isPlaying(); }
QStringList MultiTrackEngineModel::mutedTrackIDs() const { return texts(engine_->mutedTrackIDs()); }
QStringList MultiTrackEngineModel::soloedTrackIDs() const { return texts(engine_->soloedTrackIDs()); }

QVariantMap MultiTrackEngineModel::faderDB() const {
  QVariantMap result;
  // Keyed by the id's text, the same form the track maps carry under "id", so a view can look up
  // its fader directly. A track the engine holds no entry for has no key here.
  for (const auto& [id, db] : engine_->faderDB()) result.insert(text(id), static_cast<double>(db));
  return result;
}

double MultiTrackEngineModel::waveformDisplayScale() const { return engine_->waveformDisplayScale(); }

QVariantMap MultiTrackEngineModel::selection() const {
  const auto& range = engine_->selection();
  // An empty map stands for no selection, so a range starting at 0 stays distinguishable from
  // none.
  return range ? QVariantMap{{"start", range->start}, {"end", range->end}} : QVariantMap{};
}

bool MultiTrackEngineModel::isLooping() const { return engine_->isLooping(); }
bool MultiTrackEngineModel::isFollowingPlayhead() const { return engine_->isFollowingPlayhead(); }

QVariantList MultiTrackEngineModel::markers() const {
  QVariantList result;
  // Markers keep the engine's order, unlike the id sets, which texts() sorts.
  for (const Marker& marker : engine_->markers()) {
    result.push_back(QVariantMap{{"id", text(marker.id)}, {"time", marker.time}, {"name", QString::fromStdString(marker.name)}});
  }
  return result;
}

double MultiTrackEngineModel::snapInterval() const { return engine_->snapInterval(); }
bool MultiTrackEngineModel::isSnapEnabled() const { return engine_->isSnapEnabled(); }

QVariantMap MultiTrackEngineModel::tempo() const {
  const Tempo& tempo = engine_->tempo();
  return {{"bpm", tempo.bpm()},
          {"beats", static_cast<qlonglong>(tempo.signature().beats())},
          {"noteValue", static_cast<qlonglong>(tempo.signature().noteValue())}};
}

QString MultiTrackEngineModel::gridMode() const { return gridModeName(engine_->gridMode()); }
QString MultiTrackEngineModel::gridDivision() const { return QString::fromStdString(engine_->gridDivision().label()); }
QString MultiTrackEngineModel::tempoSource() const { return tempoSourceName(engine_->tempoSource()); }

QVariantMap MultiTrackEngineModel::tempoEstimate() const {
  const auto& estimate = engine_->tempoEstimate();
  if (!estimate) return {};
  // "confidence" is the estimate's own value and "confidenceLevel" the word derived from its
  // level: "high", "medium" or "low". Without an estimate the map is empty and has neither.
  return {{"bpm", estimate->bpm()},
          {"confidence", estimate->confidence()},
          {"analysedLanes", static_cast<qlonglong>(estimate->analysedLanes())},
          {"confidenceLevel", confidenceName(estimate->confidenceLevel())}};
}

bool MultiTrackEngineModel::isDetectingTempo() const { return engine_->isDetectingTempo(); }
bool MultiTrackEngineModel::canUndo() const { return engine_->canUndo(); }
bool MultiTrackEngineModel::canRedo() const { return engine_->canRedo(); }
QString MultiTrackEngineModel::undoActionName() const { return text(engine_->undoActionName()); }
QString MultiTrackEngineModel::redoActionName() const { return text(engine_->redoActionName()); }

// The play position has no case in announce(), so a binding to it would not refresh by itself;
// views have to poll this while playing.
double MultiTrackEngineModel::currentTime() const { return engine_->currentTime(); }
void MultiTrackEngineModel::play() { engine_->play(); }
void MultiTrackEngineModel::pause() { engine_->pause(); }
void MultiTrackEngineModel::stop() { engine_->stop(); }
void MultiTrackEngineModel::seek(double time) { engine_->seek(time); }
void MultiTrackEngineModel::seekBy(double delta) { engine_->seekBy(delta); }
void MultiTrackEngineModel::toggleLooping() { engine_->toggleLooping(); }
void MultiTrackEngineModel::toggleFollowPlayhead() { engine_->toggleFollowPlayhead(); }

void MultiTrackEngineModel::setOutputDevice(const QString& uid) {
  // QML passes a plain string, so the empty one stands for no particular device and reaches the
  // engine as an absent value.
  engine_->setOutputDevice(uid.isEmpty() ? std::nullopt : std::optional(uid.toStdString()));
}

void MultiTrackEngineModel::clearTracks() { engine_->clearTracks(); }
void MultiTrackEngineModel::selectTrack(const QString& id) { engine_->selectTrack(uuid(id)); }

// Ids that do not parse are ignored here, whereas selectTrack() hands the engine an empty
// selection for them.
void MultiTrackEngineModel::clickTrack(const QString& id, bool command, bool shift) {
  if (const auto track = uuid(id)) engine_->clickTrack(*track, command, shift);
}

void MultiTrackEngineModel::selectClip(const QString& id) { engine_->selectClip(uuid(id)); }

void MultiTrackEngineModel::clickClip(const QString& id, bool command, bool shift) {
  if (const auto clip = uuid(id)) engine_->clickClip(*clip, command, shift);
}

void MultiTrackEngineModel::selectRange(double from, double to) { engine_->selectRange(from, to); }
void MultiTrackEngineModel::clearSelection() { engine_->clearSelection(); }
void MultiTrackEngineModel::toggleMute(const QString& id) { engine_->toggleMute(uuid(id)); }
void MultiTrackEngineModel::toggleSolo(const QString& id) { engine_->toggleSolo(uuid(id)); }
void MultiTrackEngineModel::toggleMuteForSelection() { engine_->toggleMuteForSelection(); }
void MultiTrackEngineModel::toggleSoloForSelection() { engine_->toggleSoloForSelection(); }
void MultiTrackEngineModel::performGlobalMute() { engine_->performGlobalMute(); }
void MultiTrackEngineModel::performGlobalSolo() { engine_->performGlobalSolo(); }

void MultiTrackEngineModel::setFaderDB(const QString& id, double db) {
  // The engine stores faders as float, so a value read back through faderDB() can differ slightly
  // from the one set: 0.1 narrows to float and widens again as about 0.1000000015. Compare with a
  // tolerance. The engine also takes the level first and the track second, the reverse of this
  // method.
  if (const auto track = uuid(id)) engine_->setFaderDB(static_cast<float>(db), *track);
}

void MultiTrackEngineModel::undo() { engine_->undo(); }
void MultiTrackEngineModel::redo() { engine_->redo(); }

// Parameters are taken by value because they live in the coroutine's frame across the wait, where
// a reference to a caller's temporary would dangle. A QCoro task starts running when called, so
// the engine has the request before the caller gets the task back.
QCoro::Task<AdditionOutcome> MultiTrackEngineModel::addTracks(std::vector<TrackPlacement> placements,
                                                              std::stop_token cancel) {
  PendingOutcome pending = pendingOutcome();
  engine_->addTracks(std::move(placements), std::move(pending.completion), std::move(cancel));
  // Past this point only the coroutine's own `pending` is used, not the model or its engine, so
  // the model may be destroyed during the wait. Keep member access out of the code that follows.
  // In that case the outcome is the default-constructed one, which callers must be ready to
  // receive.
  co_await pending.future;
  co_return std::move(*pending.outcome);
}

// Waits in the same way as addTracks(), but takes no stop token, so a caller cannot cancel a
// single addition through this method.
QCoro::Task<AdditionOutcome> MultiTrackEngineModel::addTrack(std::filesystem::path file, QString name,
                                                             double startTime, bool splitOnSilence,
                                                             bool trimLeadingSilence, TrackCategory category) {
  PendingOutcome pending = pendingOutcome();
  engine_->addTrack(std::move(file), name.toStdString(), startTime, splitOnSilence, trimLeadingSilence,
                    std::move(category), std::move(pending.completion));
  co_await pending.future;
  co_return std::move(*pending.outcome);
}

}  // namespace orvin::editor
