// MultiTrackMix: turns the editor's per-track fader, normalise, mute and solo state into the
// linear gain the mix player applies to each lane. The engine calls it whenever that state
// changes and pushes the result to the player. A pure function, callable from any thread.
#pragma once

#include <span>
#include <unordered_map>
#include <unordered_set>

#include "Platform/Uuid/Uuid.h"

namespace orvin::editor::MultiTrackMix {

using GainMap = std::unordered_map<platform::Uuid, float>;

// One gain per listed track: audible x fader x normalise. A muted track is silent; while any track
// is soloed only soloed tracks sound (mute wins over solo). Without a fader entry the fader is
// unity, without a normalise entry the factor is 1; ids not listed are ignored.
GainMap gains(std::span<const platform::Uuid> trackIDs, const std::unordered_map<platform::Uuid, float>& faderDB,
              const std::unordered_map<platform::Uuid, float>& normalizeGain,
              const std::unordered_set<platform::Uuid>& muted, const std::unordered_set<platform::Uuid>& soloed);

}  // namespace orvin::editor::MultiTrackMix
