// Mute, solo and fader per track, the normalisation and waveform display targets, and the push of
// one linear gain per track to the player.
#include <algorithm>
#include <cmath>

#include "OrvinEditorEngine/Core/FaderLevel.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/MultiTrackMix.h"
#include "OrvinEditorEngine/Core/MultiTrackPlaying.h"

namespace orvin::editor {

// Without an id this acts on the selected track. A target inside a selection of two or more takes
// the whole selection with it; a target outside that selection toggles alone and the selected
// tracks keep their state.
void MultiTrackEngine::toggleMute(std::optional<platform::Uuid> id) {
  const auto target = id ? id : selectedTrackID_;
  if (!target) return;
  if (selectedTrackIDs_.size() >= 2 && selectedTrackIDs_.contains(*target)) {
    toggleMuteForSelection();
    return;
  }
  // The track is about to be muted, so its solo goes first: the toggles here never leave their
  // target both muted and soloed. Unmuting leaves the solo set as it is.
  if (!mutedTrackIDs_.contains(*target)) {
    IDSet soloed = soloedTrackIDs_;
    soloed.erase(*target);
    assignSoloed(std::move(soloed));
  }
  IDSet muted = mutedTrackIDs_;
  // erase returns how many ids it removed, so 0 means the track was not muted and has to be added.
  if (!muted.erase(*target)) muted.insert(*target);
  assignMuted(std::move(muted));
  pushGains();
}

// Works as toggleMute does with the two sets exchanged: soloing a track lifts its mute, ending the
// solo does not bring that mute back.
void MultiTrackEngine::toggleSolo(std::optional<platform::Uuid> id) {
  const auto target = id ? id : selectedTrackID_;
  if (!target) return;
  if (selectedTrackIDs_.size() >= 2 && selectedTrackIDs_.contains(*target)) {
    toggleSoloForSelection();
    return;
  }
  if (!soloedTrackIDs_.contains(*target)) {
    IDSet muted = mutedTrackIDs_;
    muted.erase(*target);
    assignMuted(std::move(muted));
  }
  IDSet soloed = soloedTrackIDs_;
  if (!soloed.erase(*target)) soloed.insert(*target);
  assignSoloed(std::move(soloed));
  pushGains();
}

void MultiTrackEngine::toggleMuteForSelection() {
  IDSet targets = selectedTrackIDs_;
  if (targets.empty() && selectedTrackID_) targets.insert(*selectedTrackID_);
  if (targets.empty()) return;
  IDSet muted = mutedTrackIDs_;
  // A mixed selection is made uniform before it is released: with A muted and B not, the first
  // call mutes both and the second unmutes both.
  const bool allMuted = std::all_of(targets.begin(), targets.end(), [&](const auto& t) { return muted.contains(t); });
  if (allMuted) {
    for (const auto& t : targets) muted.erase(t);
  } else {
    IDSet soloed = soloedTrackIDs_;
    for (const auto& t : targets) soloed.erase(t);
    assignSoloed(std::move(soloed));
    muted.insert(targets.begin(), targets.end());
  }
  assignMuted(std::move(muted));
  pushGains();
}

void MultiTrackEngine::toggleSoloForSelection() {
  IDSet targets = selectedTrackIDs_;
  if (targets.empty() && selectedTrackID_) targets.insert(*selectedTrackID_);
  if (targets.empty()) return;
  IDSet soloed = soloedTrackIDs_;
  // One unsoloed target is enough to solo them all, which also lifts their mutes; solos end only
  // when every target already has one.
  const bool allSoloed = std::all_of(targets.begin(), targets.end(), [&](const auto& t) { return soloed.contains(t); });
  if (allSoloed) {
    for (const auto& t : targets) soloed.erase(t);
  } else {
    IDSet muted = mutedTrackIDs_;
    for (const auto& t : targets) muted.erase(t);
    assignMuted(std::move(muted));
    soloed.insert(targets.begin(), targets.end());
  }
  assignSoloed(std::move(soloed));
  pushGains();
}

// With fewer than two tracks selected this only clears, and it clears the mutes of all tracks, not
// just the selected one.
void MultiTrackEngine::performGlobalMute() {
  if (selectedTrackIDs_.size() >= 2) {
    toggleMuteForSelection();
  } else {
    clearAllMutes();
  }
}

void MultiTrackEngine::performGlobalSolo() {
  if (selectedTrackIDs_.size() >= 2) {
    toggleSoloForSelection();
  } else {
    clearAllSolos();
  }
}

void MultiTrackEngine::clearAllMutes() {
  if (mutedTrackIDs_.empty()) return;
  assignMuted({});
  pushGains();
}

void MultiTrackEngine::clearAllSolos() {
  if (soloedTrackIDs_.empty()) return;
  assignSoloed({});
  pushGains();
}

void MultiTrackEngine::setFaderDB(float db, platform::Uuid id) {
  // An unknown id is dropped here, so the fader map gains no entry for a track that is not in the
  // list.
  if (std::none_of(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.id == id; })) return;
  // Set ahead of assignFaderDB so that the key, built from this track's id, is in place when the
  // map changes.
  nextUndoCoalescingKey_ = TimelineSnapshot::CoalescingKey::fader(id);
  FaderMap faders = faderDB_;
  faders[id] = FaderLevel::clamped(db);
  assignFaderDB(std::move(faders));
  pushGains();
}

// A track without an entry sits at unity, so entries are needed only for faders that were set.
float MultiTrackEngine::faderDB(platform::Uuid id) const {
  const auto found = faderDB_.find(id);
  return found == faderDB_.end() ? FaderLevel::unity : found->second;
}

void MultiTrackEngine::setNormalizeTargetDBFS(std::optional<float> target) {
  // Two empty targets count as equal. The values are compared only when both exist, because the
  // first test has already caught the case of one being empty.
  const bool changed = target.has_value() != normalizeTargetDBFS_.has_value() ||
                       (target && !(*target == *normalizeTargetDBFS_));
  normalizeTargetDBFS_ = target;
  if (changed) pushGains();
}

void MultiTrackEngine::setWaveformScaleTargetDBFS(std::optional<float> target) {
  const std::optional<float> old = std::exchange(waveformScaleTargetDBFS_, target);
  if (!target) {
    // Giving up a target returns the display to scale 1; if there was none before, nothing is
    // published.
    if (old) publish(waveformDisplayScale_, 1.0F, EngineProperty::waveformDisplayScale);
    return;
  }
  if (!old || !(*old == *target)) {
    // Decibels to a linear amplitude factor: 0 gives 1, -20 gives 0.1, and -6 gives about 0.5.
    publish(waveformDisplayScale_, std::pow(10.0F, *target / 20.0F), EngineProperty::waveformDisplayScale);
  }
}

// Pushes no gains itself: moveClip and deleteClip call it after removing the emptied lane and then
// reach pushGains through handTracksToPlayer.
void MultiTrackEngine::forgetMixStateOf(platform::Uuid trackID) {
  IDSet muted = mutedTrackIDs_;
  muted.erase(trackID);
  assignMuted(std::move(muted));
  IDSet soloed = soloedTrackIDs_;
  soloed.erase(trackID);
  assignSoloed(std::move(soloed));
  FaderMap faders = faderDB_;
  faders.erase(trackID);
  assignFaderDB(std::move(faders));
  lanePeaks_.erase(trackID);
}

void MultiTrackEngine::handTracksToPlayer() {
  player_->setTracks(tracks_);
  pushGains();
}

void MultiTrackEngine::pushGains() {
  std::vector<platform::Uuid> order;
  order.reserve(tracks_.size());
  // The ids go out in lane order, the same order in which setTracks received the tracks.
  for (const Track& track : tracks_) order.push_back(track.id);
  std::unordered_map<platform::Uuid, float> normalize;
  // Without a target the map stays empty, and a lane with no recorded peak gets no entry even when
  // a target is set.
  if (normalizeTargetDBFS_) {
    for (const auto& [id, peak] : lanePeaks_) normalize[id] = FaderLevel::normalizeGain(peak, *normalizeTargetDBFS_);
  }
  player_->setGains(MultiTrackMix::gains(order, faderDB_, normalize, mutedTrackIDs_, soloedTrackIDs_));
}

}  // namespace orvin::editor
