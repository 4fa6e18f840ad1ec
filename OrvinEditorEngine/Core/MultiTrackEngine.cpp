// The engine's construction, its published assignments with the tracks observer (lane re-indexing
// and lane peaks), the flat list of clips with their mix state, the transport and clearing.
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "OrvinEditorEngine/Core/AudioFileLoading.h"
#include "OrvinEditorEngine/Core/FaderLevel.h"
#include "OrvinEditorEngine/Core/MultiTrackPlaying.h"
#include "OrvinEditorEngine/Core/TrackDecodeGate.h"
#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "Platform/Concurrency/TaskGroup.h"

namespace orvin::editor {

namespace {

// Names handed to noteUndoable by the assign methods below. Muting and soloing share one.
constexpr const char* kEditTimelineAction = "Edit Timeline";
constexpr const char* kMarkerAction = "Marker";
constexpr const char* kMuteSoloAction = "Mute / Solo";
constexpr const char* kFaderAction = "Fader";

// A product of seconds and a sample rate truncated toward zero, or none when it is not finite or
// does not fit.
std::optional<std::int64_t> truncatedFrames(double seconds, double sampleRate) {
  const double frames = std::trunc(seconds * sampleRate);
  if (!std::isfinite(frames)) return std::nullopt;
  constexpr double kLimit = 9.2233720368547748e18;  // 2^63, just past the largest int64
  // The limits are uneven because -2^63 fits an int64 and 2^63 does not. Casting a double outside
  // the range would be undefined behaviour, so the test comes before the cast.
  if (frames >= kLimit || frames < -kLimit) return std::nullopt;
  return static_cast<std::int64_t>(frames);
}

// The largest magnitude a clip plays from its file, over every channel; 0 without peak data.
// A clip whose times cannot give a sample range (not finite) counts as 0.
float clipPeak(const TrackClip& clip) {
  if (!clip.model) return 0;
  const auto start = truncatedFrames(clip.sourceStart, clip.model->sampleRate());
  const auto length = truncatedFrames(clip.duration, clip.model->sampleRate());
  if (!start || !length || *length <= 0) return 0;
  std::int64_t end = 0;
  // A sum past the largest int64 is held at that value, so a clip with a huge duration is measured
  // to the end of the range instead of wrapping to a negative end.
  if (__builtin_add_overflow(*start, *length, &end)) end = std::numeric_limits<std::int64_t>::max();
  if (*start == end) return 0;
  float peak = 0;
  for (const auto& pyramid : clip.model->pyramids()) {
    const auto range = pyramid->peakInSampleRange(*start, end);
    if (!range) continue;
    // The minimum is negated so that downward swings count: a range of -0.8 to 0.5 gives 0.8.
    peak = std::max({peak, range->max, -range->min});
  }
  return peak;
}

}  // namespace

// A limit of 0 or less becomes 1, so at least one decode may run; the gate is built with the same
// number as the batch width.
MultiTrackEngine::MultiTrackEngine(std::shared_ptr<const AudioFileLoading> loader,
                                   std::shared_ptr<MultiTrackPlaying> player, MainLoop& mainLoop,
                                   const platform::Clock& clock, std::int64_t baseBinSize,
                                   std::int64_t maximumConcurrentDecodes)
    : loader_(std::move(loader)),
      player_(std::move(player)),
      mainLoop_(mainLoop),
      clock_(clock),
      baseBinSize_(baseBinSize),
      decodeBatchWidth_(std::max<std::int64_t>(1, maximumConcurrentDecodes)),
      decodeGate_(std::make_unique<TrackDecodeGate>(decodeBatchWidth_)),
      workers_(std::make_unique<platform::TaskGroup>()) {}

MultiTrackEngine::~MultiTrackEngine() {
  // Workers first: they use the loader and the gate, and post back to a loop that outlives us
  // (their posts then find the engine gone).
  workers_->stopAndJoin();
}

EngineSubscription MultiTrackEngine::subscribe(EngineObservers::Callback callback) {
  return observers_.subscribe(std::move(callback));
}

MainLoop::Task MultiTrackEngine::whileAlive(std::function<void(MultiTrackEngine&)> step) {
  // Holds only a weak reference, so a waiting task does not keep the engine's token alive. The
  // task tests it before touching the engine, which works as long as the engine is destroyed on
  // the thread that runs these tasks.
  std::weak_ptr<int> alive = alive_;
  return [this, alive = std::move(alive), step = std::move(step)] {
    if (alive.expired()) return;
    step(*this);
  };
}

// ---- Published assignments ----------------------------------------------------------------------

void MultiTrackEngine::assignTracks(std::vector<Track> tracks) {
  // The new list is in place before the announcement, so an observer that reads the engine then
  // finds the new tracks. The old list is kept for the undo note, as in the other assign methods.
  std::vector<Track> before = std::exchange(tracks_, std::move(tracks));
  announce(EngineProperty::tracks);
  // True for the nested call from reindexLanes. It only announces: the outer call has already
  // noted the undo step with the list from before the edit, and refreshes the peaks once the
  // renumbering is done.
  if (isReindexingLanes_) return;
  noteUndoable(kEditTimelineAction, &before, nullptr, nullptr, nullptr, nullptr);
  reindexLanes();
  refreshLanePeaks();
}

void MultiTrackEngine::assignMarkers(std::vector<Marker> markers) {
  std::vector<Marker> before = std::exchange(markers_, std::move(markers));
  announce(EngineProperty::markers);
  // Each assign method passes the old value of what it changed and null for the rest. The pointer
  // is to a local that ends with this call.
  noteUndoable(kMarkerAction, nullptr, &before, nullptr, nullptr, nullptr);
}

void MultiTrackEngine::assignMuted(IDSet muted) {
  IDSet before = std::exchange(mutedTrackIDs_, std::move(muted));
  announce(EngineProperty::mutedTrackIDs);
  noteUndoable(kMuteSoloAction, nullptr, nullptr, &before, nullptr, nullptr);
}

void MultiTrackEngine::assignSoloed(IDSet soloed) {
  IDSet before = std::exchange(soloedTrackIDs_, std::move(soloed));
  announce(EngineProperty::soloedTrackIDs);
  noteUndoable(kMuteSoloAction, nullptr, nullptr, nullptr, &before, nullptr);
}

void MultiTrackEngine::assignFaderDB(FaderMap faderDB) {
  FaderMap before = std::exchange(faderDB_, std::move(faderDB));
  announce(EngineProperty::faderDB);
  noteUndoable(kFaderAction, nullptr, nullptr, nullptr, nullptr, &before);
}

// ---- Tracks observer ----------------------------------------------------------------------------

void MultiTrackEngine::reindexLanes() {
  if (isReindexingLanes_) return;
  bool ordered = true;
  for (std::size_t i = 0; i < tracks_.size() && ordered; ++i) {
    // Each track's index must equal its place in the list. Removing the first of lanes 0, 1, 2
    // leaves 1, 2, which become 0, 1 below.
    ordered = tracks_[i].index == static_cast<std::int64_t>(i);
  }
  if (ordered) return;
  std::vector<Track> renumbered = tracks_;
  for (std::size_t i = 0; i < renumbered.size(); ++i) renumbered[i].index = static_cast<std::int64_t>(i);
  // Without the flag, the nested assignTracks would note the renumbering as an edit of its own.
  isReindexingLanes_ = true;
  // Going through assignTracks lets observers learn the new numbers. An edit that disturbs the
  // order is therefore announced twice, first with the old indices.
  assignTracks(std::move(renumbered));
  isReindexingLanes_ = false;
}

void MultiTrackEngine::refreshLanePeaks() {
  // Built from nothing each time, so tracks that have gone lose their entry. A track without clips
  // gets 0.
  std::unordered_map<platform::Uuid, float> peaks;
  peaks.reserve(tracks_.size());
  for (const Track& track : tracks_) {
    float peak = 0;
    for (const TrackClip& clip : track.clips) peak = std::max(peak, clipPeak(clip));
    peaks[track.id] = peak;
  }
  lanePeaks_ = std::move(peaks);
}

double MultiTrackEngine::timelineDuration() const {
  // Starting at 0 gives an empty timeline the length 0. An end time that is NaN is passed over, as
  // std::max then keeps its first argument.
  double latest = 0;
  for (const Track& track : tracks_) {
    for (const TrackClip& clip : track.clips) latest = std::max(latest, clip.startTime + clip.duration);
  }
  return latest;
}

std::vector<ResolvedClip> MultiTrackEngine::resolvedClips() const {
  std::vector<ResolvedClip> resolved;
  for (const Track& track : tracks_) {
    const auto fader = faderDB_.find(track.id);
    // A track with no fader entry plays at unity, which differs from an entry of -60 dB, whose
    // gain is 0.
    const float volume = fader == faderDB_.end() ? 1.0F : FaderLevel::linearGain(fader->second);
    const bool muted = mutedTrackIDs_.contains(track.id);
    const bool soloed = soloedTrackIDs_.contains(track.id);
    // Mute and solo travel beside the volume and are not worked into it, so whoever uses the list
    // has to apply them.
    for (const TrackClip& clip : track.clips) resolved.push_back({clip, track.id, track.name, volume, muted, soloed});
  }
  return resolved;
}

// ---- Transport ----------------------------------------------------------------------------------

void MultiTrackEngine::refreshTransportState() {
  // Takes the state from the player after each command, so isPlaying_ follows what the player
  // reports and not what was asked of it.
  publish(isPlaying_, player_->isPlaying(), EngineProperty::isPlaying);
}

void MultiTrackEngine::play() {
  if (!followsPlayerTransport_) {
    followsPlayerTransport_ = true;
    // Installed once, on the first play and before the player starts, so that changes during the
    // start are reported too. The player is shared and may outlive the engine, hence whileAlive.
    player_->setTransportChangeHandler(whileAlive([](MultiTrackEngine& engine) { engine.refreshTransportState(); }));
  }
  player_->play();
  refreshTransportState();
}

void MultiTrackEngine::pause() {
  player_->pause();
  refreshTransportState();
}

void MultiTrackEngine::stop() {
  player_->stop();
  refreshTransportState();
}

void MultiTrackEngine::seek(double time) {
  // The time goes on as given; unlike seekBy, nothing here limits it to the timeline.
  player_->seek(time);
  refreshTransportState();
}

void MultiTrackEngine::seekBy(double delta) {
  // A NaN delta would otherwise come out of the limits below as 0 and jump to the start.
  if (!std::isfinite(delta)) return;
  // On a 10 s timeline, +5 from 8 s lands on 10, and -5 from 3 s lands on 0. With no clips the
  // target is 0.
  const double target = std::min(std::max(0.0, player_->currentTime() + delta), timelineDuration());
  player_->seek(target);
  refreshTransportState();
}

double MultiTrackEngine::currentTime() const { return player_->currentTime(); }

void MultiTrackEngine::toggleLooping() { publish(isLooping_, !isLooping_, EngineProperty::isLooping); }

std::optional<TimeRange> MultiTrackEngine::loopRange() const {
  // Looping without a selection gives no range either, so both are needed for a loop.
  return isLooping_ ? selection_ : std::nullopt;
}

void MultiTrackEngine::toggleFollowPlayhead() { setFollowingPlayhead(!isFollowingPlayhead_); }

void MultiTrackEngine::setFollowingPlayhead(bool following) {
  publish(isFollowingPlayhead_, following, EngineProperty::isFollowingPlayhead);
}

void MultiTrackEngine::setOutputDevice(std::optional<std::string> uid) { player_->setOutputDevice(std::move(uid)); }

// ---- Clearing -----------------------------------------------------------------------------------

void MultiTrackEngine::clearTracks() {
  // Stays raised across all the assignments below and then returns to its earlier value, so a
  // clear made while it is already up does not lower it.
  const bool wasRestoring = std::exchange(isRestoringUndo_, true);
  // The tracks go first, so while they are being announced the selection and the mute, solo and
  // fader state still hold IDs that no longer have a track.
  assignTracks({});
  publish(selectedClipID_, std::optional<platform::Uuid>{}, EngineProperty::selectedClipID);
  publish(selectedTrackID_, std::optional<platform::Uuid>{}, EngineProperty::selectedTrackID);
  publish(selectedTrackIDs_, IDSet{}, EngineProperty::selectedTrackIDs);
  assignMuted({});
  assignSoloed({});
  assignFaderDB({});
  lanePeaks_.clear();
  // The old session's markers, time range and load failures go with its tracks.
  assignMarkers({});
  publish(selection_, std::optional<TimeRange>{}, EngineProperty::selection);
  publish(loadError_, std::optional<LoadFailure>{}, EngineProperty::loadError);
  publish(loadFailures_, std::vector<LoadFailure>{}, EngineProperty::loadFailures);
  // Tracks still on their way belong to the old session: drop the waiting batch, and those still
  // decoding when they arrive. The additions waiting for the dropped batch go on.
  ++clearGeneration_;
  pendingAppends_.clear();
  dropPendingFlush();
  // Comes after the waiting batch is dropped, when the engine holds no tracks and none are queued
  // to follow.
  handTracksToPlayer();
  isRestoringUndo_ = wasRestoring;
  // Comes after the assignments, so any step noted before or during them is discarded as well.
  clearUndoHistory();
  resetTempoDetection();
}

}  // namespace orvin::editor
