/*
 * Runs over the listed tracks twice, because a solo late in the list must already silence the
 * tracks before it when their gains are worked out.
 */
#include "OrvinEditorEngine/Core/MultiTrackMix.h"

#include "OrvinEditorEngine/Core/FaderLevel.h"

namespace orvin::editor::MultiTrackMix {

GainMap gains(std::span<const platform::Uuid> trackIDs, const std::unordered_map<platform::Uuid, float>& faderDB,
              const std::unordered_map<platform::Uuid, float>& normalizeGain,
              const std::unordered_set<platform::Uuid>& muted, const std::unordered_set<platform::Uuid>& soloed) {
  // Only listed tracks count: a solo left on a track that is gone silences nobody.
  bool anySoloed = false;
  for (const platform::Uuid& id : trackIDs) anySoloed = anySoloed || soloed.contains(id);
  GainMap result;
  result.reserve(trackIDs.size());
  for (const platform::Uuid& id : trackIDs) {
    float audible = 1;
    // Mute is tested first, so a track both muted and soloed stays at 0 while its solo still
    // silences the others.
    if (muted.contains(id)) {
      audible = 0;
    } else if (anySoloed) {
      audible = soloed.contains(id) ? 1.0f : 0.0f;
    }
    const auto fader = faderDB.find(id);
    // Fader values pass through linearGain before the product, whereas normalise entries are
    // multiplied in as they stand.
    const float faderGain = fader == faderDB.end() ? 1.0f : FaderLevel::linearGain(fader->second);
    const auto normalise = normalizeGain.find(id);
    const float normaliseGain = normalise == normalizeGain.end() ? 1.0f : normalise->second;
    result[id] = audible * faderGain * normaliseGain;
  }
  return result;
}

}  // namespace orvin::editor::MultiTrackMix
