// Clip edits: split, silence trims, moves in time and across lanes, delete, and the two edge trims.
// Each writes the whole track list back (one undo entry "Edit Timeline", captured by the tracks'
// observer), then hands the tracks to the player and pushes the gains again, since the player
// resets every lane to unity gain when it receives tracks. Clips of a track stay in time order and
// never overlap: every bound comes from the neighbouring clips.
#include <algorithm>
#include <cmath>
#include <limits>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/MultiTrackPlaying.h"
#include "OrvinEditorEngine/Models/TrackModel.h"

namespace orvin::editor {

namespace {

// The shortest clip a trim leaves.
constexpr double kMinimumClipLength = 0.05;
// The silence trims' detector: gaps shorter than this are bridged, sounding stretches shorter than
// that are dropped; the threshold adapts to the clip's loudest bin.
constexpr double kTrimMinSilence = 0.5;
constexpr double kTrimMinSegment = 0.3;
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

struct ClipLocation {
  std::size_t track;
  std::size_t clip;
};

// The first clip with `id` in the first track, in lane order, that holds one.
std::optional<ClipLocation> locateClipByID(const std::vector<Track>& tracks, const platform::Uuid& id) {
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    const auto& clips = tracks[t].clips;
    for (std::size_t c = 0; c < clips.size(); ++c) {
      if (clips[c].id == id) return ClipLocation{t, c};
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> laneOfTrack(const std::vector<Track>& tracks, const platform::Uuid& id) {
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    if (tracks[t].id == id) return t;
  }
  return std::nullopt;
}

// Halves away from zero; an interval of 0 (or one that is not finite) leaves the time as it is.
double snappedEditTime(double time, double interval) {
  return interval > 0 && std::isfinite(interval) ? std::round(time / interval) * interval : time;
}

}  // namespace

double MultiTrackEngine::effectiveSnapInterval() const { return isSnapEnabled_ ? gridLineInterval() : 0.0; }

void MultiTrackEngine::splitClip(platform::Uuid id, double time) {
  const auto at = locateClipByID(tracks_, id);
  if (!at) return;
  auto halves = tracks_[at->track].clips[at->clip].split(time);  // nothing unless strictly inside
  if (!halves) return;
  ++orderVersion_;
  const platform::Uuid left = halves->first.id;
  std::vector<Track> tracks = tracks_;
  auto& clips = tracks[at->track].clips;
  clips[at->clip] = std::move(halves->first);
  clips.insert(clips.begin() + static_cast<std::ptrdiff_t>(at->clip) + 1, std::move(halves->second));
  assignTracks(std::move(tracks));
  publish(selectedClipID_, std::optional(left), EngineProperty::selectedClipID);
  handTracksToPlayer();
}

void MultiTrackEngine::trimLeadingSilence(platform::Uuid id) {
  const auto at = locateClipByID(tracks_, id);
  if (!at) return;
  std::vector<Track> tracks = tracks_;
  TrackClip& clip = tracks[at->track].clips[at->clip];
  clip = clip.trimmedLeadingSilence(std::nullopt, kTrimMinSilence, kTrimMinSegment);
  assignTracks(std::move(tracks));  // also when nothing was cut: the undo commit drops a non-change
  handTracksToPlayer();
}

void MultiTrackEngine::trimTrailingSilence(platform::Uuid id) {
  const auto at = locateClipByID(tracks_, id);
  if (!at) return;
  std::vector<Track> tracks = tracks_;
  TrackClip& clip = tracks[at->track].clips[at->clip];
  clip = clip.trimmedTrailingSilence(std::nullopt, kTrimMinSilence, kTrimMinSegment);
  assignTracks(std::move(tracks));
  handTracksToPlayer();
}

void MultiTrackEngine::moveClip(platform::Uuid trackID, platform::Uuid clipID, double toStartTime) {
  // A time that is not finite would leave the clip at no time at all.
  if (!std::isfinite(toStartTime)) return;
  const auto lane = laneOfTrack(tracks_, trackID);
  if (!lane) return;
  const auto& clips = tracks_[*lane].clips;
  const auto found = std::find_if(clips.begin(), clips.end(), [&](const TrackClip& c) { return c.id == clipID; });
  if (found == clips.end()) return;
  const auto index = static_cast<std::size_t>(found - clips.begin());
  const double start = found->startTime;
  const double duration = found->duration;

  // Neighbours by time: the clip slides within the gap it occupies.
  double lower = 0;
  double upper = kUnbounded;
  for (std::size_t c = 0; c < clips.size(); ++c) {
    if (c == index) continue;
    if (clips[c].startTime < start) {
      lower = std::max(lower, clips[c].endTime());
    } else {
      upper = std::min(upper, clips[c].startTime - duration);
    }
  }
  upper = std::max(upper, lower);
  const double snapped = snappedEditTime(toStartTime, effectiveSnapInterval());
  ++orderVersion_;
  std::vector<Track> tracks = tracks_;
  tracks[*lane].clips[index] = found->movedTo(std::min(upper, std::max(snapped, lower)));
  assignTracks(std::move(tracks));
  handTracksToPlayer();
}

bool MultiTrackEngine::moveClip(platform::Uuid id, platform::Uuid toTrackID) {
  const auto at = locateClipByID(tracks_, id);
  if (!at) return false;
  const auto destination = laneOfTrack(tracks_, toTrackID);
  if (!destination || *destination == at->track) return false;
  const TrackClip clip = tracks_[at->track].clips[at->clip];
  for (const TrackClip& other : tracks_[*destination].clips) {
    // Touching ends do not overlap.
    if (other.id != id && other.startTime < clip.endTime() && other.endTime() > clip.startTime) return false;
  }
  ++orderVersion_;
  const platform::Uuid sourceID = tracks_[at->track].id;

  std::vector<Track> tracks = tracks_;
  auto& landing = tracks[*destination].clips;
  const auto before =
      std::find_if(landing.begin(), landing.end(), [&](const TrackClip& c) { return c.startTime > clip.startTime; });
  landing.insert(before, clip);
  assignTracks(std::move(tracks));

  tracks = tracks_;
  std::erase_if(tracks[at->track].clips, [&](const TrackClip& c) { return c.id == id; });
  if (!tracks[at->track].clips.empty()) {
    assignTracks(std::move(tracks));
  } else {
    // The emptied lane goes, with its mix state and its place in the track selection.
    tracks.erase(tracks.begin() + static_cast<std::ptrdiff_t>(at->track));
    assignTracks(std::move(tracks));
    forgetMixStateOf(sourceID);
    if (selectedTrackID_ == sourceID) {
      publish(selectedTrackID_, std::optional<platform::Uuid>{}, EngineProperty::selectedTrackID);
    }
    IDSet selected = selectedTrackIDs_;
    selected.erase(sourceID);
    publish(selectedTrackIDs_, std::move(selected), EngineProperty::selectedTrackIDs);
  }
  // The track selection follows the selected clip.
  if (selectedClipID_ == id) {
    publish(selectedTrackID_, std::optional(toTrackID), EngineProperty::selectedTrackID);
    publish(selectedTrackIDs_, IDSet{toTrackID}, EngineProperty::selectedTrackIDs);
  }
  handTracksToPlayer();
  return true;
}

void MultiTrackEngine::deleteClip(platform::Uuid id) {
  const auto at = locateClipByID(tracks_, id);
  if (!at) return;
  ++orderVersion_;
  const platform::Uuid trackID = tracks_[at->track].id;
  std::vector<Track> tracks = tracks_;
  std::erase_if(tracks[at->track].clips, [&](const TrackClip& c) { return c.id == id; });
  if (!tracks[at->track].clips.empty()) {
    assignTracks(std::move(tracks));
  } else {
    tracks.erase(tracks.begin() + static_cast<std::ptrdiff_t>(at->track));
    assignTracks(std::move(tracks));
    if (selectedTrackID_ == trackID) {
      publish(selectedTrackID_, std::optional<platform::Uuid>{}, EngineProperty::selectedTrackID);
    }
    IDSet selected = selectedTrackIDs_;
    selected.erase(trackID);
    publish(selectedTrackIDs_, std::move(selected), EngineProperty::selectedTrackIDs);
    forgetMixStateOf(trackID);
  }
  if (selectedClipID_ == id) publish(selectedClipID_, std::optional<platform::Uuid>{}, EngineProperty::selectedClipID);
  handTracksToPlayer();
}

void MultiTrackEngine::trimClipStart(platform::Uuid id, double toStartTime) {
  if (!std::isfinite(toStartTime)) return;
  const auto at = locateClipByID(tracks_, id);
  if (!at) return;
  const auto& clips = tracks_[at->track].clips;
  const TrackClip& clip = clips[at->clip];
  const double start = clip.startTime;
  const double sourceStart = clip.sourceStart;
  const double duration = clip.duration;
  double previousEnd = 0;
  for (std::size_t c = 0; c < clips.size(); ++c) {
    if (c != at->clip && clips[c].startTime < start) previousEnd = std::max(previousEnd, clips[c].endTime());
  }
  const double requested = snappedEditTime(toStartTime, effectiveSnapInterval());
  // Not before the previous clip, nor before the file's first sample; the minimum length wins.
  const double bounded = std::max(std::max(requested, std::max(previousEnd, 0.0)), start - sourceStart);
  const double newStart = std::min(bounded, start + duration - kMinimumClipLength);
  const double delta = newStart - start;
  std::vector<Track> tracks = tracks_;
  TrackClip& trimmed = tracks[at->track].clips[at->clip];
  trimmed.startTime = newStart;
  trimmed.sourceStart = sourceStart + delta;
  trimmed.duration = duration - delta;
  assignTracks(std::move(tracks));
  handTracksToPlayer();
}

void MultiTrackEngine::trimClipEnd(platform::Uuid id, double toEndTime) {
  if (!std::isfinite(toEndTime)) return;
  const auto at = locateClipByID(tracks_, id);
  if (!at) return;
  const auto& clips = tracks_[at->track].clips;
  const TrackClip& clip = clips[at->clip];
  const double start = clip.startTime;
  const double end = clip.endTime();
  // Without a decoded file the clip cannot grow past what it plays now.
  const double fileDuration = clip.model ? clip.model->duration() : clip.sourceStart + clip.duration;
  double nextStart = kUnbounded;
  for (std::size_t c = 0; c < clips.size(); ++c) {
    if (c != at->clip && clips[c].startTime >= end) nextStart = std::min(nextStart, clips[c].startTime);
  }
  const double requested = snappedEditTime(toEndTime, effectiveSnapInterval());
  // Not past the next clip, at least the minimum length; the end of the file wins.
  const double bounded = std::max(std::min(nextStart, requested), start + kMinimumClipLength);
  const double newEnd = std::min(bounded, start + fileDuration - clip.sourceStart);
  std::vector<Track> tracks = tracks_;
  tracks[at->track].clips[at->clip].duration = newEnd - start;
  assignTracks(std::move(tracks));
  handTracksToPlayer();
}

}  // namespace orvin::editor
