// Selection of tracks, clips and a time range, each change of the track selection written to the
// "selection" log so that the behaviour can be followed while the editor is used.
#include <algorithm>
#include <cmath>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "Platform/Logging/Logger.h"

namespace orvin::editor {

namespace {

const platform::Logger& selectionLog() {
  // Built on the first call and shared by all later ones.
  static const platform::Logger logger("OrvinEditorEngine", "selection");
  return logger;
}

// Halves away from zero, as every rounding to the grid in the editor.
double snappedToGrid(double time, double interval) { return std::round(time / interval) * interval; }

// The first track holding the clip, top lane first.
const Track* trackHolding(const std::vector<Track>& tracks, const platform::Uuid& clipID) {
  // The result points into the given vector and is valid only while that vector is unchanged, so
  // callers copy the id out before they publish anything.
  for (const Track& track : tracks) {
    for (const TrackClip& clip : track.clips) {
      if (clip.id == clipID) return &track;
    }
  }
  return nullptr;
}

}  // namespace

// Replaces the whole track selection and makes the track its anchor; an empty id clears both. The
// selected clip is left alone.
void MultiTrackEngine::selectTrack(std::optional<platform::Uuid> id) {
  publish(selectedTrackID_, id, EngineProperty::selectedTrackID);
  publish(selectedTrackIDs_, id ? IDSet{*id} : IDSet{}, EngineProperty::selectedTrackIDs);
  selDump("selectTrack(replace)");
}

void MultiTrackEngine::toggleTrackSelection(platform::Uuid id) {
  IDSet selected = selectedTrackIDs_;
  const bool removed = selected.erase(id) > 0;
  if (!removed) selected.insert(id);
  publish(selectedTrackIDs_, std::move(selected), EngineProperty::selectedTrackIDs);
  // An added track becomes the anchor. Removing a track other than the anchor leaves the anchor
  // where it was.
  if (!removed) {
    publish(selectedTrackID_, std::optional(id), EngineProperty::selectedTrackID);
  } else if (selectedTrackID_ == id) {
    // Any remaining member will do as the new anchor.
    std::optional<platform::Uuid> anchor;
    // Read after the new set is published, so the track just removed cannot be picked; an emptied
    // set leaves no anchor.
    if (!selectedTrackIDs_.empty()) anchor = *selectedTrackIDs_.begin();
    publish(selectedTrackID_, anchor, EngineProperty::selectedTrackID);
  }
  selDump("toggleTrackSelection(\u2318)");
}

// Selects every lane between the anchor and the given track, both included, in place of the
// earlier set. The anchor does not move, so repeated calls pivot on it: with the anchor on lane 3,
// lane 1 selects 1 to 3 and then lane 5 selects 3 to 5.
void MultiTrackEngine::selectTrackRange(platform::Uuid to) {
  if (!selectedTrackID_) {
    selectTrack(to);
    return;
  }
  const auto position = [&](const platform::Uuid& id) {
    return std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.id == id; });
  };
  const auto anchor = position(*selectedTrackID_);
  const auto target = position(to);
  // If either track is not in the list the selection stays as it is. The loop below relies on this
  // too, since it includes last and must not dereference the end iterator.
  if (anchor == tracks_.end() || target == tracks_.end()) return;
  const auto [first, last] = std::minmax(anchor, target);
  IDSet range;
  for (auto it = first; it <= last; ++it) range.insert(it->id);
  publish(selectedTrackIDs_, std::move(range), EngineProperty::selectedTrackIDs);
  selDump("selectTrackRange(\u21e7)");
}

void MultiTrackEngine::clickTrack(platform::Uuid id, bool command, bool shift) {
  // Command wins when both modifiers are held.
  if (command) {
    toggleTrackSelection(id);
  } else if (shift) {
    selectTrackRange(id);
  } else {
    selectTrack(id);
  }
}

void MultiTrackEngine::selectClip(std::optional<platform::Uuid> id) {
  publish(selectedClipID_, id, EngineProperty::selectedClipID);
  // Deselecting the clip keeps the track selection. An id found in no track is still published as
  // the selected clip, but the tracks stay as they are.
  if (!id) return;
  const Track* holder = trackHolding(tracks_, *id);
  if (holder == nullptr) return;
  const platform::Uuid trackID = holder->id;
  publish(selectedTrackID_, std::optional(trackID), EngineProperty::selectedTrackID);
  publish(selectedTrackIDs_, IDSet{trackID}, EngineProperty::selectedTrackIDs);
  selDump("selectClip(collapse)");
}

void MultiTrackEngine::clickClip(platform::Uuid id, bool command, bool shift) {
  selectionLog().notice("clickClip command={} shift={}", command, shift);
  if (!command && !shift) {
    selectClip(id);
    return;
  }
  const Track* holder = trackHolding(tracks_, id);
  if (holder == nullptr) return;
  const platform::Uuid trackID = holder->id;
  // A click with a modifier selects tracks rather than clips, so the clip selection is dropped
  // before the holder's track is toggled or ranged to.
  publish(selectedClipID_, std::optional<platform::Uuid>{}, EngineProperty::selectedClipID);
  if (command) {
    toggleTrackSelection(trackID);
  } else {
    selectTrackRange(trackID);
  }
}

// The ends may come in either order. With a grid of 0.5 and a timeline of 10, 2.3 and 1.1 snap to
// 2.5 and 1.0 and give the range 1.0 to 2.5. The interval test keeps the rounding from dividing by
// zero.
void MultiTrackEngine::selectRange(double from, double to) {
  if (isSnapEnabled_ && gridLineInterval() > 0) from = snappedToGrid(from, gridLineInterval());
  if (isSnapEnabled_ && gridLineInterval() > 0) to = snappedToGrid(to, gridLineInterval());
  const double duration = timelineDuration();
  // Clamping follows snapping, so an end held at the timeline's limit may lie off the grid: on a
  // timeline of 2.2, a snapped 2.5 becomes 2.2. Two ends beyond the limit give a range of zero
  // length there.
  const auto clampToTimeline = [duration](double t) { return std::min(std::max(t, 0.0), duration); };
  const double a = clampToTimeline(std::min(from, to));
  const double b = clampToTimeline(std::max(from, to));
  publish(selection_, std::optional(TimeRange{std::min(a, b), std::max(a, b)}), EngineProperty::selection);
}

void MultiTrackEngine::clearSelection(double highlightFade) {
  // Stored before the selection is published, so whoever reacts to that change finds the fade that
  // belongs to it. Negative and non-finite values become 0, meaning no fade.
  selectionClearFade_ = std::isfinite(highlightFade) && highlightFade > 0 ? highlightFade : 0;
  publish(selection_, std::optional<TimeRange>{}, EngineProperty::selection);
}

void MultiTrackEngine::selDump(const std::string& label) const {
  const platform::Logger& log = selectionLog();
  // Leaves before any text is gathered when this level is not logged.
  if (!log.isEnabled(platform::LogLevel::notice)) return;
  std::string names;
  // Walking the tracks lists the names in lane order, whatever order the set has. The logged count
  // comes from the set itself, so it can exceed the names if an id has no track.
  for (const Track& track : tracks_) {
    if (!selectedTrackIDs_.contains(track.id)) continue;
    if (!names.empty()) names += '|';
    names += track.name;
  }
  std::string anchor = "nil";
  if (selectedTrackID_) {
    const auto found = std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.id == *selectedTrackID_; });
    // "?" marks an anchor id that matches no track, as opposed to "nil" for no anchor.
    anchor = found == tracks_.end() ? "?" : found->name;
  }
  log.notice("{} \u2192 selected={} [{}] anchor={}", label, selectedTrackIDs_.size(), names, anchor);
}

}  // namespace orvin::editor
