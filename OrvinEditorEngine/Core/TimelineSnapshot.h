// TimelineSnapshot: one whole editable state of the editor's timeline (tracks, markers, mix and
// selection), an entry of the engine's undo and redo history.
//
// The engine captures one before the first change of a main-loop turn and commits it once the turn
// is over; undo and redo swap whole snapshots. A plain value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "OrvinEditorEngine/Models/Marker.h"
#include "OrvinEditorEngine/Models/TimeRange.h"
#include "OrvinEditorEngine/Models/Track.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin::editor {

struct TimelineSnapshot {
  // Marks an entry that later changes of the same kind may merge into: a fader being moved, or the
  // tracks of one run of additions landing while nothing else happened in between.
  struct CoalescingKey {
    platform::Uuid faderTrackID;
    std::uint64_t additionRun = 0;
    static CoalescingKey fader(platform::Uuid trackID) { return {trackID, 0}; }
    static CoalescingKey additions(std::uint64_t run) { return {platform::Uuid(), run}; }
    bool isAdditions() const { return additionRun != 0; }
    friend bool operator==(const CoalescingKey&, const CoalescingKey&) = default;
  };

  std::vector<Track> tracks;
  std::vector<Marker> markers;
  std::unordered_set<platform::Uuid> mutedTrackIDs;
  std::unordered_set<platform::Uuid> soloedTrackIDs;
  std::unordered_map<platform::Uuid, float> faderDB;
  std::optional<platform::Uuid> selectedTrackID;
  std::unordered_set<platform::Uuid> selectedTrackIDs;
  std::optional<platform::Uuid> selectedClipID;
  std::optional<TimeRange> selection;
  std::string actionName;
  std::optional<CoalescingKey> coalescingKey;
  // Seconds on the monotonic clock when taken.
  double timestamp = 0;
};

}  // namespace orvin::editor
