// Track edits: remove, move one lane or the selected block, re-order by a list, rename, change a
// category (regrouping the lanes of one category together) and delete the selection. Each writes
// the whole track list back (one undo entry), and every change of the lanes' number or order hands
// the player its tracks and the gains again.
#include <algorithm>
#include <limits>
#include <utility>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/MultiTrackPlaying.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"

namespace orvin::editor {

namespace {

// The lane moves are logged with the selection changes, to follow drags of track headers.
const platform::Logger& laneMoveLog() {
  static const platform::Logger logger("OrvinEditorEngine", "selection");
  return logger;
}

std::string joinedTrackNames(const std::vector<Track>& tracks) {
  std::string names;
  for (const Track& track : tracks) {
    if (!names.empty()) names += '|';
    names += track.name;
  }
  return names;
}

bool sameTrackOrder(const std::vector<Track>& a, const std::vector<Track>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Track& x, const Track& y) { return x.id == y.id; });
}

std::optional<std::size_t> positionOfTrack(const std::vector<Track>& tracks, const platform::Uuid& id) {
  const auto found = std::find_if(tracks.begin(), tracks.end(), [&](const Track& t) { return t.id == id; });
  if (found == tracks.end()) return std::nullopt;
  return static_cast<std::size_t>(found - tracks.begin());
}

// The group moved right below the last other track of `category`; nothing when no other track has
// it, or when nothing would move.
std::optional<std::vector<Track>> regroupedTracks(const std::vector<Track>& tracks, const MultiTrackEngine::IDSet& group,
                                                  const TrackCategory& category) {
  std::vector<Track> members;
  std::vector<Track> rest;
  for (const Track& track : tracks) (group.contains(track.id) ? members : rest).push_back(track);
  if (rest.empty()) return std::nullopt;
  const auto last = std::find_if(rest.rbegin(), rest.rend(), [&](const Track& t) { return t.category == category; });
  if (last == rest.rend()) return std::nullopt;
  const auto insertAt = last.base();  // just after it
  rest.insert(insertAt, members.begin(), members.end());
  if (sameTrackOrder(rest, tracks)) return std::nullopt;
  return rest;
}

}  // namespace

void MultiTrackEngine::removeTrack(platform::Uuid id) {
  if (!positionOfTrack(tracks_, id)) return;
  ++orderVersion_;
  std::vector<Track> tracks = tracks_;
  std::erase_if(tracks, [&](const Track& t) { return t.id == id; });
  assignTracks(std::move(tracks));
  if (selectedTrackID_ == id) publish(selectedTrackID_, std::optional<platform::Uuid>{}, EngineProperty::selectedTrackID);
  IDSet selected = selectedTrackIDs_;
  selected.erase(id);
  publish(selectedTrackIDs_, std::move(selected), EngineProperty::selectedTrackIDs);
  if (selectedClipID_) {
    const bool stillThere = std::any_of(tracks_.begin(), tracks_.end(), [&](const Track& t) {
      return std::any_of(t.clips.begin(), t.clips.end(), [&](const TrackClip& c) { return c.id == *selectedClipID_; });
    });
    if (!stillThere) publish(selectedClipID_, std::optional<platform::Uuid>{}, EngineProperty::selectedClipID);
  }
  forgetMixStateOf(id);
  handTracksToPlayer();
}

void MultiTrackEngine::moveTrack(platform::Uuid id, std::int64_t by) {
  const auto position = positionOfTrack(tracks_, id);
  const bool inSelection = selectedTrackIDs_.contains(id);
  selDump("moveTrack(" + (position ? tracks_[*position].name : std::string("?")) + ", by: " + std::to_string(by) +
          ") inSelection=" + (inSelection ? "true" : "false"));
  if (selectedTrackIDs_.size() > 1 && inSelection) {
    moveSelection(by);
    return;
  }
  if (!position) return;
  const auto last = static_cast<std::int64_t>(tracks_.size()) - 1;
  const std::int64_t target = std::clamp(static_cast<std::int64_t>(*position) + by, std::int64_t{0}, last);
  if (target == static_cast<std::int64_t>(*position)) return;
  ++orderVersion_;
  std::vector<Track> tracks = tracks_;
  Track moving = tracks[*position];
  tracks.erase(tracks.begin() + static_cast<std::ptrdiff_t>(*position));
  assignTracks(tracks);
  tracks.insert(tracks.begin() + target, std::move(moving));
  assignTracks(std::move(tracks));
  handTracksToPlayer();
}

void MultiTrackEngine::moveSelection(std::int64_t by) {
  if (by == 0) return;
  std::vector<Track> selected;
  std::vector<Track> rest;
  std::optional<std::int64_t> top;
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    const bool isSelected = selectedTrackIDs_.contains(tracks_[i].id);
    if (isSelected && !top) top = static_cast<std::int64_t>(i);
    (isSelected ? selected : rest).push_back(tracks_[i]);
  }
  if (!top) return;
  // The selected lanes move as one block, gathered where the first of them lands among the others.
  const std::int64_t insertAt = std::clamp(*top + by, std::int64_t{0}, static_cast<std::int64_t>(rest.size()));
  std::vector<Track> reordered = rest;
  reordered.insert(reordered.begin() + insertAt, selected.begin(), selected.end());
  laneMoveLog().notice("moveSelection by={} top={} insertAt={} before=[{}] after=[{}]", by, *top, insertAt,
                       joinedTrackNames(tracks_), joinedTrackNames(reordered));
  if (sameTrackOrder(reordered, tracks_)) return;
  ++orderVersion_;
  assignTracks(std::move(reordered));
  handTracksToPlayer();
}

void MultiTrackEngine::reorderTracks(const std::vector<platform::Uuid>& order) {
  std::unordered_map<platform::Uuid, std::size_t> rank;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // A list naming a track twice does not say where it goes: refused as a whole.
    if (!rank.emplace(order[i], i).second) return;
  }
  std::vector<Track> sorted = tracks_;
  const auto rankOf = [&](const Track& track) {
    const auto found = rank.find(track.id);
    return found == rank.end() ? std::numeric_limits<std::size_t>::max() : found->second;
  };
  std::stable_sort(sorted.begin(), sorted.end(), [&](const Track& a, const Track& b) { return rankOf(a) < rankOf(b); });
  if (sameTrackOrder(sorted, tracks_)) return;
  ++orderVersion_;
  assignTracks(std::move(sorted));
  handTracksToPlayer();
}

void MultiTrackEngine::renameTrack(platform::Uuid id, const std::string& name) {
  const std::string trimmed = platform::CharacterSet::whitespacesAndNewlines().trim(name);
  if (trimmed.empty()) return;
  const auto position = positionOfTrack(tracks_, id);
  if (!position || tracks_[*position].name == trimmed) return;
  std::unordered_set<std::string> others;
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    if (i != *position) others.insert(platform::CaseMapping::lowercased(tracks_[i].name));
  }
  // A change of letter case alone is kept; another track's name is numbered.
  std::vector<Track> tracks = tracks_;
  tracks[*position].name = uniqueTrackName(trimmed, others);
  assignTracks(std::move(tracks));
}

void MultiTrackEngine::setTrackCategory(platform::Uuid id, const TrackCategory& category) {
  const IDSet targets = selectedTrackIDs_.size() > 1 && selectedTrackIDs_.contains(id) ? selectedTrackIDs_ : IDSet{id};
  bool changed = false;
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    if (!targets.contains(tracks_[i].id) || tracks_[i].category == category) continue;
    std::vector<Track> tracks = tracks_;
    tracks[i].category = category;
    assignTracks(std::move(tracks));
    changed = true;
  }
  if (!changed) return;
  // Lanes of one category stand together: the changed ones join the last lane already in it.
  auto regrouped = regroupedTracks(tracks_, targets, category);
  if (!regrouped) return;
  ++orderVersion_;
  assignTracks(std::move(*regrouped));
  handTracksToPlayer();
}

void MultiTrackEngine::fillRecognisedCategory(platform::Uuid id, const TrackCategory& category) {
  const auto position = positionOfTrack(tracks_, id);
  if (!position || tracks_[*position].category == category) return;
  const TrackCategory given = tracks_[*position].category;
  const auto fill = [&](std::vector<Track>& tracks) {
    for (Track& track : tracks) {
      if (track.id == id && track.category == given) track.category = category;
    }
  };
  for (auto& snapshot : undoStack_) fill(snapshot.tracks);
  for (auto& snapshot : redoStack_) fill(snapshot.tracks);
  if (pendingUndo_) fill(pendingUndo_->tracks);
  const bool wasEnabled = std::exchange(isUndoEnabled_, false);
  std::vector<Track> tracks = tracks_;
  tracks[*position].category = category;
  auto regrouped = regroupedTracks(tracks, IDSet{id}, category);
  if (regrouped) ++orderVersion_;
  assignTracks(regrouped ? std::move(*regrouped) : std::move(tracks));
  isUndoEnabled_ = wasEnabled;
  if (regrouped) handTracksToPlayer();
}

void MultiTrackEngine::deleteSelection() {
  if (selectedClipID_) {
    deleteClip(*selectedClipID_);
    return;
  }
  // In lane order, so that the outcome never depends on how the set happens to be stored.
  std::vector<platform::Uuid> doomed;
  for (const Track& track : tracks_) {
    if (selectedTrackIDs_.contains(track.id)) doomed.push_back(track.id);
  }
  for (const platform::Uuid& id : doomed) removeTrack(id);
}

}  // namespace orvin::editor
