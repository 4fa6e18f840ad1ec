// MultiTrackEngine: the multitrack editor's engine: the whole editable timeline (tracks of clips,
// markers, selection, mute, solo and fader per track, tempo, grid and snap, undo history) and the
// driver of the editor's audio player.
//
// The panel builds one per editing session with the file decoder, the streaming mix player, a base
// bin size of 256 samples and 3 concurrent decodes; the editor's views read its published state
// (subscribe() announces every assignment of a published property, after the new value is in
// place) and call its operations for every gesture, button and key. The engine never calls back
// into the views.
//
// Threads: every member runs on the main thread (the thread of the MainLoop it is given). The only
// work that leaves it is decoding (on the engine's own worker threads, at most the decode width at
// once, through the decode gate) and the tempo analysis; their outcomes come back as posts to the
// main loop. Deferred steps (the undo commit after a turn's edits, the coalesced flush of decoded
// tracks, the debounced tempo analysis) are posts on the same loop and on the injected clock.
//
// Failures: no operation reports an error; unknown ids and requests that would change nothing are
// ignored and values are clamped. Files that cannot be decoded are published as load failures.
//
// Sources: the engine's own steps live in MultiTrackEngine*.cpp beside this header. The members
// under "edits:" headings (clip and track edits, markers, shortcuts, tempo detection, snap, tempo
// and grid settings) are defined in files of their own by the edits' authors.
//
// Lifetime: destroying the engine stops and joins its worker threads (a decode in progress is
// finished first) and drops every deferred step; the completions of additions still in flight are
// then never called. It must not be destroyed from inside one of its own callbacks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "OrvinEditorEngine/Core/EngineObservers.h"
#include "OrvinEditorEngine/Core/LoadFailure.h"
#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Core/TempoEstimate.h"
#include "OrvinEditorEngine/Core/TimelineSnapshot.h"
#include "OrvinEditorEngine/Core/TrackPlacement.h"
#include "OrvinEditorEngine/Models/GridDivision.h"
#include "OrvinEditorEngine/Models/Marker.h"
#include "OrvinEditorEngine/Models/ResolvedClip.h"
#include "OrvinEditorEngine/Models/Tempo.h"
#include "OrvinEditorEngine/Models/TimeRange.h"
#include "OrvinEditorEngine/Models/TimeSignature.h"
#include "OrvinEditorEngine/Models/TimelineShortcut.h"
#include "OrvinEditorEngine/Models/Track.h"
#include "OrvinEditorEngine/Models/TrackCategory.h"
#include "Platform/Uuid/Uuid.h"

namespace platform {
class Clock;
class TaskGroup;
}  // namespace platform

namespace orvin::editor {

class AudioFileLoading;
class MultiTrackPlaying;
class TrackDecodeGate;
class TrackModel;

class MultiTrackEngine {
 public:
  enum class GridMode { seconds, musical };
  enum class TempoSource { none, detected, user };

  using IDSet = std::unordered_set<platform::Uuid>;
  using FaderMap = std::unordered_map<platform::Uuid, float>;
  // Called on the main thread once an addition has finished (every track it built has landed).
  using AdditionDone = std::function<void(AdditionOutcome)>;

  // Makes no call on the loader or the player and starts nothing. `mainLoop` and `clock` must
  // outlive the engine; the clock is the monotonic time the engine measures with (the loop's own
  // delays run on it too).
  MultiTrackEngine(std::shared_ptr<const AudioFileLoading> loader, std::shared_ptr<MultiTrackPlaying> player,
                   MainLoop& mainLoop, const platform::Clock& clock, std::int64_t baseBinSize,
                   std::int64_t maximumConcurrentDecodes);
  ~MultiTrackEngine();
  MultiTrackEngine(const MultiTrackEngine&) = delete;
  MultiTrackEngine& operator=(const MultiTrackEngine&) = delete;

  // The monotonic clock the engine was given; the views time their animations on it.
  const platform::Clock& clock() const { return clock_; }
  // The main loop the engine was given; views bound to the engine defer on it too.
  MainLoop& mainLoop() const { return mainLoop_; }
  // The player the engine drives (what it holds is the player's; tests read its state).
  MultiTrackPlaying& player() const { return *player_; }

  // ---- Published state ------------------------------------------------------------------------
  EngineSubscription subscribe(EngineObservers::Callback callback);

  const std::vector<Track>& tracks() const { return tracks_; }
  const std::optional<platform::Uuid>& selectedTrackID() const { return selectedTrackID_; }
  const IDSet& selectedTrackIDs() const { return selectedTrackIDs_; }
  const std::optional<platform::Uuid>& selectedClipID() const { return selectedClipID_; }
  // The last file that could not be added, until the timeline is cleared.
  const std::optional<LoadFailure>& loadError() const { return loadError_; }
  // The failures of the last addition that finished (empty when all its files arrived).
  const std::vector<LoadFailure>& loadFailures() const { return loadFailures_; }
  bool isPlaying() const { return isPlaying_; }
  const IDSet& mutedTrackIDs() const { return mutedTrackIDs_; }
  const IDSet& soloedTrackIDs() const { return soloedTrackIDs_; }
  const FaderMap& faderDB() const { return faderDB_; }
  float waveformDisplayScale() const { return waveformDisplayScale_; }
  const std::optional<TimeRange>& selection() const { return selection_; }
  bool isLooping() const { return isLooping_; }
  bool isFollowingPlayhead() const { return isFollowingPlayhead_; }
  const std::vector<Marker>& markers() const { return markers_; }
  double snapInterval() const { return snapInterval_; }
  bool isSnapEnabled() const { return isSnapEnabled_; }
  const Tempo& tempo() const { return tempo_; }
  GridMode gridMode() const { return gridMode_; }
  const GridDivision& gridDivision() const { return gridDivision_; }
  TempoSource tempoSource() const { return tempoSource_; }
  const std::optional<TempoEstimate>& tempoEstimate() const { return tempoEstimate_; }
  bool isDetectingTempo() const { return isDetectingTempo_; }
  bool canUndo() const { return canUndo_; }
  bool canRedo() const { return canRedo_; }
  const std::optional<std::string>& undoActionName() const { return undoActionName_; }
  const std::optional<std::string>& redoActionName() const { return redoActionName_; }

  // ---- Unpublished state ----------------------------------------------------------------------
  // Raised by every edit that changes the lane order; the views rebuild row identity from it.
  std::int64_t orderVersion() const { return orderVersion_; }
  // Each track's peak sample magnitude over the material its clips play.
  const std::unordered_map<platform::Uuid, float>& lanePeaks() const { return lanePeaks_; }
  std::int64_t decodeBatchWidth() const { return decodeBatchWidth_; }
  // The latest clip end over all tracks, in seconds; 0 without clips.
  double timelineDuration() const;
  // Every clip with its track's mix state, in track order and then clip order: the fader as a
  // linear gain (1 without a fader entry), mute and solo as they stand (not folded into the gain).
  std::vector<ResolvedClip> resolvedClips() const;

  // ---- Timeline and transport -----------------------------------------------------------------
  // Replaces the whole track list as one edit (the lanes are renumbered, the change is undoable);
  // the player is not told: callers that change what is heard hand it the tracks themselves.
  void replaceTracks(std::vector<Track> tracks) { assignTracks(std::move(tracks)); }
  // Replaces the whole marker list as one edit, named "Marker" in the undo history.
  void setMarkers(std::vector<Marker> markers) { assignMarkers(std::move(markers)); }
  // Empties the timeline, mix, selection, markers, time range, load failures and undo history and
  // returns tempo detection to idle; tracks of additions still decoding are dropped when they
  // arrive. Keeps the transport, grid, snap, tempo and display settings; does not stop the player.
  void clearTracks();

  void play();
  void pause();
  void stop();
  void seek(double time);
  // Moves the playhead by `delta` seconds, kept within 0 and the timeline's duration; a delta that
  // is not finite is ignored.
  void seekBy(double delta);
  // The player's playhead in seconds (not published: the views poll it while playing).
  double currentTime() const;
  void toggleLooping();
  // The selection while looping, else none.
  std::optional<TimeRange> loopRange() const;
  void toggleFollowPlayhead();
  void setFollowingPlayhead(bool following);
  // None plays through the system default output.
  void setOutputDevice(std::optional<std::string> uid);

  // ---- Selection ------------------------------------------------------------------------------
  void selectTrack(std::optional<platform::Uuid> id);
  void toggleTrackSelection(platform::Uuid id);
  void selectTrackRange(platform::Uuid to);
  void clickTrack(platform::Uuid id, bool command, bool shift);
  void clickClip(platform::Uuid id, bool command, bool shift);
  void selectClip(std::optional<platform::Uuid> id);
  // Snapped to the grid when snapping is on, then kept within 0 and the timeline's duration.
  void selectRange(double from, double to);
  // `highlightFade` (seconds) asks the timeline to fade the cleared range's highlight out over
  // that time, on an ease-in-out curve; 0 hides it at once.
  void clearSelection(double highlightFade = 0);
  double selectionClearFade() const { return selectionClearFade_; }

  // ---- Adding tracks --------------------------------------------------------------------------
  // Decodes every distinct file once and adds one track per placement that yields a clip, in
  // placement order, as one undo entry "Add Tracks". `done` runs when every track has landed
  // (at once, before returning, for an empty list). Stopping `cancel` skips the decodes that have
  // not begun; what was decoded still lands.
  void addTracks(std::vector<TrackPlacement> placements, AdditionDone done = {}, std::stop_token cancel = {});
  void addTrack(std::string name, TrackCategory category, std::vector<ClipPlacement> clips, AdditionDone done = {},
                std::stop_token cancel = {});
  // One file as one track (the whole file, its leading silence trimmed, or one clip per sounding
  // stretch; splitting wins over trimming), as one undo entry "Add Track".
  void addTrack(std::filesystem::path file, std::string name, double startTime, bool splitOnSilence,
                bool trimLeadingSilence, TrackCategory category, AdditionDone done = {});
  // A file that stands in for another in the clips made from it, once it exists: `to` (a copy the
  // stereo rules made of `from` while `from`'s tracks landed) is decoded on the workers, then every
  // clip of `from` takes it and its decoded model. Part of the tracks as they landed, not an edit:
  // no undo entry, and the undo history's copies of the clips take it too, so that going back never
  // brings the replaced file back. Nothing changes when `to` holds no audio or cannot be decoded, or
  // when the timeline was cleared meanwhile. `done` runs on the main loop with whether any clip took
  // it.
  void replaceSource(const std::filesystem::path& from, std::filesystem::path to,
                     std::function<void(bool)> done = {});
  // `requested`, or numbered on from it, so that its lower case is not among `unavailableNames`
  // (names already in lower case).
  static std::string uniqueTrackName(const std::string& requested, const std::unordered_set<std::string>& unavailableNames);
  // One track's clips, sorted by start time, with overlaps cut away (see the definition).
  static std::vector<TrackClip> resolvingOverlaps(const std::vector<TrackClip>& clips);

  // ---- Mute, solo, fader and mix gains --------------------------------------------------------
  void toggleMute(std::optional<platform::Uuid> id);
  void toggleSolo(std::optional<platform::Uuid> id);
  void toggleMuteForSelection();
  void toggleSoloForSelection();
  void performGlobalMute();
  void performGlobalSolo();
  void clearAllMutes();
  void clearAllSolos();
  bool hasAnyMute() const { return !mutedTrackIDs_.empty(); }
  bool hasAnySolo() const { return !soloedTrackIDs_.empty(); }
  void setFaderDB(float db, platform::Uuid id);
  float faderDB(platform::Uuid id) const;
  const std::optional<float>& normalizeTargetDBFS() const { return normalizeTargetDBFS_; }
  void setNormalizeTargetDBFS(std::optional<float> target);
  const std::optional<float>& waveformScaleTargetDBFS() const { return waveformScaleTargetDBFS_; }
  void setWaveformScaleTargetDBFS(std::optional<float> target);

  // ---- Undo and redo --------------------------------------------------------------------------
  void undo();
  void redo();
  // Brackets changes that must undo as one entry, across turns. Additions that wait for decodes do
  // not hold one open: their landings make their own entries (see beginAdditionUndo).
  void beginUndoGroup(std::string actionName);
  void endUndoGroup();
  void clearUndoHistory();
  void setUndoEnabled(bool enabled);

  // ---- edits: clip edits ----------------------------------------------------------------------
  void splitClip(platform::Uuid id, double time);
  void trimLeadingSilence(platform::Uuid id);
  void trimTrailingSilence(platform::Uuid id);
  void moveClip(platform::Uuid trackID, platform::Uuid clipID, double toStartTime);
  bool moveClip(platform::Uuid id, platform::Uuid toTrackID);
  void deleteClip(platform::Uuid id);
  void trimClipStart(platform::Uuid id, double toStartTime);
  void trimClipEnd(platform::Uuid id, double toEndTime);
  // The step edits snap to: the grid line interval while snapping is on, else 0 (no snapping).
  double effectiveSnapInterval() const;

  // ---- edits: track edits ---------------------------------------------------------------------
  void removeTrack(platform::Uuid id);
  void moveTrack(platform::Uuid id, std::int64_t by);
  void moveSelection(std::int64_t by);
  void reorderTracks(const std::vector<platform::Uuid>& order);
  void renameTrack(platform::Uuid id, const std::string& name);
  void setTrackCategory(platform::Uuid id, const TrackCategory& category);
  // The category recognition found for a track that landed before its verdict: that track alone
  // (whatever is selected), regrouped with its category's lanes. It is part of the track as it
  // landed, not an edit: no undo entry, and the undo history's copies of the track take it too, so
  // that undoing a later edit does not take the guess back.
  void fillRecognisedCategory(platform::Uuid id, const TrackCategory& category);
  void deleteSelection();

  // ---- edits: markers -------------------------------------------------------------------------
  void addMarker(double time);
  std::optional<double> nextMarkerTime(double after) const;
  std::optional<double> previousMarkerTime(double before) const;
  void removeNearestMarker(double time);
  void removeMarker(platform::Uuid id);
  void clearMarkers();
  void renameMarker(platform::Uuid id, const std::string& name);

  // ---- edits: shortcuts -----------------------------------------------------------------------
  void perform(TimelineShortcut shortcut, double nudge);

  // ---- edits: tempo detection -----------------------------------------------------------------
  // Manual detection; `done` runs on the main thread when the run has finished or was cancelled.
  void detectTempo(bool applying, std::function<void()> done = {});
  void scheduleAutomaticTempoDetection();
  bool isAutoTempoDetectionEnabled() const { return isAutoTempoDetectionEnabled_; }
  void setAutoTempoDetectionEnabled(bool enabled);

  // ---- edits: snap, tempo and grid settings ---------------------------------------------------
  void toggleSnap();
  void setSnapEnabled(bool enabled);
  void setSnapInterval(double seconds);
  void setBPM(double bpm);
  void applyDetectedBPM(double bpm);
  void setTimeSignature(const TimeSignature& signature);
  void setBeatsPerBar(std::int64_t beats);
  void setGridMode(GridMode mode);
  void setGridDivision(const GridDivision& division);
  // Seconds between grid lines for the current grid mode and tempo.
  double gridLineInterval() const;
  void resetTempoDetection();
  // Whether the tempo is one to carry beyond the editor (into a session): the user's own, or the
  // last detection's when that detection is at least of medium confidence. The starting tempo, one
  // kept over a reset, and one a detection is unsure of (a manual run applies any) are not.
  bool isTempoBelieved() const;

 private:
  struct Addition;
  struct PendingFlush;
  // edits: the tempo detection's own state, defined where detection is built and made on first use
  // (a shared pointer, so that this header needs no definition of it).
  struct TempoDetectionState;

  // Published assignments: store, run the property's observer where it has one, announce.
  void assignTracks(std::vector<Track> tracks);
  void assignMarkers(std::vector<Marker> markers);
  void assignMuted(IDSet muted);
  void assignSoloed(IDSet soloed);
  void assignFaderDB(FaderMap faderDB);
  template <class T>
  void publish(T& field, T value, EngineProperty property) {
    field = std::move(value);
    observers_.announce(property);
  }
  void announce(EngineProperty property) const { observers_.announce(property); }
  // A main-loop task that runs `step` only while this engine still exists.
  MainLoop::Task whileAlive(std::function<void(MultiTrackEngine&)> step);

  // Tracks observer steps.
  void reindexLanes();
  void refreshLanePeaks();
  void refreshTransportState();

  // Selection log entry.
  void selDump(const std::string& label) const;

  // Additions.
  void startDecode(const std::shared_ptr<Addition>& addition);
  void decodeFinished(const std::shared_ptr<Addition>& addition, const std::filesystem::path& file,
                      std::shared_ptr<const TrackModel> model, std::optional<LoadFailure> failure);
  void emitPlacements(const std::shared_ptr<Addition>& addition);
  void finishAddition(const std::shared_ptr<Addition>& addition);
  void recordFailure(const LoadFailure& failure);
  std::optional<Track> makeTrack(const TrackPlacement& placement,
                                 const std::map<std::filesystem::path, std::shared_ptr<const TrackModel>>& models) const;
  void appendCoalescing(std::vector<Track> tracks, std::function<void()> landed);
  // An addition starts and ends (see additionsInFlight_).
  void beginAdditionUndo(const char* actionName);
  void endAdditionUndo();
  void dropPendingFlush();
  void flushStep();
  void flushPendingAppends();

  // Mix.
  void pushGains();
  // Hands the player every track, then the gains again (setTracks resets every lane to unity):
  // what each edit that changes what is heard ends with.
  void handTracksToPlayer();
  // Every clip of `from` in the timeline and the undo history takes `to` and `model` (main loop).
  bool relinkClips(const std::filesystem::path& from, const std::filesystem::path& to,
                   const std::shared_ptr<const TrackModel>& model);
  // Drops a removed track's mute, solo, fader and peak, each published as its own change.
  void forgetMixStateOf(platform::Uuid trackID);

  // Undo.
  void noteUndoable(const char* defaultActionName, const std::vector<Track>* tracksBefore,
                    const std::vector<Marker>* markersBefore, const IDSet* mutedBefore, const IDSet* soloedBefore,
                    const FaderMap* faderBefore);
  TimelineSnapshot currentUndoSnapshot(std::string actionName,
                                       std::optional<TimelineSnapshot::CoalescingKey> coalescingKey) const;
  void commitPendingUndo();
  void refreshUndoAvailability();
  void applyUndoSnapshot(const TimelineSnapshot& snapshot);

  // Services.
  std::shared_ptr<const AudioFileLoading> loader_;
  std::shared_ptr<MultiTrackPlaying> player_;
  MainLoop& mainLoop_;
  const platform::Clock& clock_;
  const std::int64_t baseBinSize_;
  const std::int64_t decodeBatchWidth_;
  std::unique_ptr<TrackDecodeGate> decodeGate_;
  EngineObservers observers_;
  // Tasks posted to the main loop hold it weakly: gone, they do nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  // Timeline.
  std::vector<Track> tracks_;
  bool isReindexingLanes_ = false;
  // Whether the player tells us when its transport stops by itself (asked at the first play()).
  bool followsPlayerTransport_ = false;
  std::int64_t orderVersion_ = 0;
  std::optional<platform::Uuid> selectedTrackID_;
  IDSet selectedTrackIDs_;
  std::optional<platform::Uuid> selectedClipID_;
  std::optional<LoadFailure> loadError_;
  std::vector<LoadFailure> loadFailures_;
  bool isPlaying_ = false;
  IDSet mutedTrackIDs_;
  IDSet soloedTrackIDs_;
  FaderMap faderDB_;
  std::optional<float> normalizeTargetDBFS_;
  std::optional<float> waveformScaleTargetDBFS_;
  float waveformDisplayScale_ = 1.0F;
  std::unordered_map<platform::Uuid, float> lanePeaks_;
  std::optional<TimeRange> selection_;
  double selectionClearFade_ = 0;
  bool isLooping_ = false;
  bool isFollowingPlayhead_ = true;
  std::vector<Marker> markers_;

  // Additions in flight. A clear raises the generation; tracks and failures of additions begun
  // under an older one are dropped.
  std::uint64_t clearGeneration_ = 0;
  std::vector<Track> pendingAppends_;
  std::shared_ptr<PendingFlush> pendingFlush_;

  // Snap, tempo and grid.
  double snapInterval_ = 1.0;
  bool isSnapEnabled_ = true;
  Tempo tempo_{120.0, TimeSignature::common()};
  GridMode gridMode_ = GridMode::seconds;
  GridDivision gridDivision_ = GridDivision::note(4);
  TempoSource tempoSource_ = TempoSource::none;
  std::optional<TempoEstimate> tempoEstimate_;
  bool isDetectingTempo_ = false;
  bool isAutoTempoDetectionEnabled_ = true;
  // edits: tempo detection's scheduling and run state.
  std::shared_ptr<TempoDetectionState> tempoDetection_;

  // Undo.
  bool canUndo_ = false;
  bool canRedo_ = false;
  std::optional<std::string> undoActionName_;
  std::optional<std::string> redoActionName_;
  std::vector<TimelineSnapshot> undoStack_;
  std::vector<TimelineSnapshot> redoStack_;
  std::optional<TimelineSnapshot> pendingUndo_;
  std::optional<TimelineSnapshot::CoalescingKey> nextUndoCoalescingKey_;
  bool isRestoringUndo_ = false;
  bool isUndoEnabled_ = true;
  std::int64_t undoGroupDepth_ = 0;
  std::optional<std::string> undoGroupActionName_;
  // Additions whose decodes run: the tracks they land are undo entries named after the first
  // addition of the run, merged while no other entry comes between them, so an edit the user makes
  // meanwhile stays an entry of its own, in order. A run ends when its last addition finishes.
  std::int64_t additionsInFlight_ = 0;
  std::uint64_t additionRun_ = 0;
  std::string additionActionName_;
  bool isLandingAdditions_ = false;

  // Last: destroyed first, so no worker outlives what it uses.
  std::unique_ptr<platform::TaskGroup> workers_;
};

}  // namespace orvin::editor
