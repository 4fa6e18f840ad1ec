// MultiTrackEngineModel: the editor engine as the panel's Qt Quick views see it: one QObject that
// owns a MultiTrackEngine on the GUI thread, shows each of its published values as a property with
// a change signal, and offers its operations as invokable methods and its additions as coroutines.
//
// The views bind to the properties (identifiers as canonical UUID text, times in seconds, records
// as maps); C++ callers that need the engine's own types (the timeline views, the editor chrome's
// edits) use engine(). Each engine announcement becomes the property's change signal, after the
// new value is in place.
//
// GUI thread only. Destroying the model destroys the engine (joining its decode workers); an
// addition still awaited then finishes with an empty outcome.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <vector>

#include <qcoro/qcorotask.h>

#include "OrvinEditorEngine/Core/EngineObservers.h"
#include "OrvinEditorEngine/Core/LoadFailure.h"
#include "OrvinEditorEngine/Core/TrackPlacement.h"

namespace platform {
class Sleeper;
}

namespace orvin::editor {

class AudioFileLoading;
class MultiTrackEngine;
class MultiTrackPlaying;
class QtMainLoop;

class MultiTrackEngineModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList tracks READ tracks NOTIFY tracksChanged)
  Q_PROPERTY(QString selectedTrackID READ selectedTrackID NOTIFY selectedTrackIDChanged)
  Q_PROPERTY(QStringList selectedTrackIDs READ selectedTrackIDs NOTIFY selectedTrackIDsChanged)
  Q_PROPERTY(QString selectedClipID READ selectedClipID NOTIFY selectedClipIDChanged)
  Q_PROPERTY(QVariantMap loadError READ loadError NOTIFY loadErrorChanged)
  Q_PROPERTY(QVariantList loadFailures READ loadFailures NOTIFY loadFailuresChanged)
  Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
  Q_PROPERTY(QStringList mutedTrackIDs READ mutedTrackIDs NOTIFY mutedTrackIDsChanged)
  Q_PROPERTY(QStringList soloedTrackIDs READ soloedTrackIDs NOTIFY soloedTrackIDsChanged)
  Q_PROPERTY(QVariantMap faderDB READ faderDB NOTIFY faderDBChanged)
  Q_PROPERTY(double waveformDisplayScale READ waveformDisplayScale NOTIFY waveformDisplayScaleChanged)
  Q_PROPERTY(QVariantMap selection READ selection NOTIFY selectionChanged)
  Q_PROPERTY(bool isLooping READ isLooping NOTIFY isLoopingChanged)
  Q_PROPERTY(bool isFollowingPlayhead READ isFollowingPlayhead NOTIFY isFollowingPlayheadChanged)
  Q_PROPERTY(QVariantList markers READ markers NOTIFY markersChanged)
  Q_PROPERTY(double snapInterval READ snapInterval NOTIFY snapIntervalChanged)
  Q_PROPERTY(bool isSnapEnabled READ isSnapEnabled NOTIFY isSnapEnabledChanged)
  Q_PROPERTY(QVariantMap tempo READ tempo NOTIFY tempoChanged)
  Q_PROPERTY(QString gridMode READ gridMode NOTIFY gridModeChanged)
  Q_PROPERTY(QString gridDivision READ gridDivision NOTIFY gridDivisionChanged)
  Q_PROPERTY(QString tempoSource READ tempoSource NOTIFY tempoSourceChanged)
  Q_PROPERTY(QVariantMap tempoEstimate READ tempoEstimate NOTIFY tempoEstimateChanged)
  Q_PROPERTY(bool isDetectingTempo READ isDetectingTempo NOTIFY isDetectingTempoChanged)
  Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
  Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
  Q_PROPERTY(QString undoActionName READ undoActionName NOTIFY undoActionNameChanged)
  Q_PROPERTY(QString redoActionName READ redoActionName NOTIFY redoActionNameChanged)

 public:
  // The engine's services and settings as MultiTrackEngine takes them; `clock` (SteadyClock in the
  // panel) must outlive the model.
  MultiTrackEngineModel(std::shared_ptr<const AudioFileLoading> loader, std::shared_ptr<MultiTrackPlaying> player,
                        platform::Sleeper& clock, std::int64_t baseBinSize, std::int64_t maximumConcurrentDecodes,
                        QObject* parent = nullptr);
  ~MultiTrackEngineModel() override;

  MultiTrackEngine& engine() { return *engine_; }

  QVariantList tracks() const;
  QString selectedTrackID() const;
  QStringList selectedTrackIDs() const;
  QString selectedClipID() const;
  QVariantMap loadError() const;
  QVariantList loadFailures() const;
  bool isPlaying() const;
  QStringList mutedTrackIDs() const;
  QStringList soloedTrackIDs() const;
  QVariantMap faderDB() const;
  double waveformDisplayScale() const;
  QVariantMap selection() const;
  bool isLooping() const;
  bool isFollowingPlayhead() const;
  QVariantList markers() const;
  double snapInterval() const;
  bool isSnapEnabled() const;
  QVariantMap tempo() const;
  QString gridMode() const;
  QString gridDivision() const;
  QString tempoSource() const;
  QVariantMap tempoEstimate() const;
  bool isDetectingTempo() const;
  bool canUndo() const;
  bool canRedo() const;
  QString undoActionName() const;
  QString redoActionName() const;

  // Not published: the views poll it while playing.
  Q_INVOKABLE double currentTime() const;

  Q_INVOKABLE void play();
  Q_INVOKABLE void pause();
  Q_INVOKABLE void stop();
  Q_INVOKABLE void seek(double time);
  Q_INVOKABLE void seekBy(double delta);
  Q_INVOKABLE void toggleLooping();
  Q_INVOKABLE void toggleFollowPlayhead();
  // An empty text plays through the system default output.
  Q_INVOKABLE void setOutputDevice(const QString& uid);
  Q_INVOKABLE void clearTracks();

  // Identifiers as UUID text; an empty or unreadable text means none.
  Q_INVOKABLE void selectTrack(const QString& id);
  Q_INVOKABLE void clickTrack(const QString& id, bool command, bool shift);
  Q_INVOKABLE void selectClip(const QString& id);
  Q_INVOKABLE void clickClip(const QString& id, bool command, bool shift);
  Q_INVOKABLE void selectRange(double from, double to);
  Q_INVOKABLE void clearSelection();

  Q_INVOKABLE void toggleMute(const QString& id);
  Q_INVOKABLE void toggleSolo(const QString& id);
  Q_INVOKABLE void toggleMuteForSelection();
  Q_INVOKABLE void toggleSoloForSelection();
  Q_INVOKABLE void performGlobalMute();
  Q_INVOKABLE void performGlobalSolo();
  Q_INVOKABLE void setFaderDB(const QString& id, double db);

  Q_INVOKABLE void undo();
  Q_INVOKABLE void redo();

  // Resume when every track of the addition has landed, with its failures. Stopping `cancel`
  // skips the decodes not yet begun (MultiTrackEngine::addTracks).
  QCoro::Task<AdditionOutcome> addTracks(std::vector<TrackPlacement> placements, std::stop_token cancel = {});
  QCoro::Task<AdditionOutcome> addTrack(std::filesystem::path file, QString name, double startTime,
                                        bool splitOnSilence, bool trimLeadingSilence, TrackCategory category);

 signals:
  void tracksChanged();
  void selectedTrackIDChanged();
  void selectedTrackIDsChanged();
  void selectedClipIDChanged();
  void loadErrorChanged();
  void loadFailuresChanged();
  void isPlayingChanged();
  void mutedTrackIDsChanged();
  void soloedTrackIDsChanged();
  void faderDBChanged();
  void waveformDisplayScaleChanged();
  void selectionChanged();
  void isLoopingChanged();
  void isFollowingPlayheadChanged();
  void markersChanged();
  void snapIntervalChanged();
  void isSnapEnabledChanged();
  void tempoChanged();
  void gridModeChanged();
  void gridDivisionChanged();
  void tempoSourceChanged();
  void tempoEstimateChanged();
  void isDetectingTempoChanged();
  void canUndoChanged();
  void canRedoChanged();
  void undoActionNameChanged();
  void redoActionNameChanged();

 private:
  void announce(EngineProperty property);

  std::unique_ptr<QtMainLoop> loop_;
  std::unique_ptr<MultiTrackEngine> engine_;
  EngineSubscription subscription_;
};

}  // namespace orvin::editor
