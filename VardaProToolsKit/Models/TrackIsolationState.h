// TrackIsolationState: a snapshot of one track's solo, mute and solo-safe state, read from the
// same PTSL track-list entries as Track.
//
// The export run takes one before it isolates the sources of a bounce, so it can put every track
// back as it was afterwards. It has no stored form. A plain value: copy, compare and hash it on
// any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "Platform/Coding/Value.h"

namespace varda::protools {

struct TrackIsolationState {
  // The track's name; never empty in a snapshot read from PTSL.
  std::string name;
  bool isSoloed = false;
  bool isMuted = false;
  bool isSoloSafe = false;

  // The snapshot one entry of PTSL's "track_list" describes, or nothing when the entry has no
  // non-empty text under "name" (the caller skips such an entry). Each flag is taken from
  // "track_attributes" when it is a JSON boolean there and is false otherwise; solo safe is read
  // under "is_soloed_safe", PTSL's name for it.
  static std::optional<TrackIsolationState> fromPtslEntry(const platform::Dictionary& entry);

  // All four fields; the name under canonical equivalence.
  friend bool operator==(const TrackIsolationState& a, const TrackIsolationState& b);
};

}  // namespace varda::protools

template <>
struct std::hash<varda::protools::TrackIsolationState> {
  std::size_t operator()(const varda::protools::TrackIsolationState& state) const;
};
