/*
 * Chooses the key and the word that name the reporting unit, by host version first and by unit
 * second. A unit without a legacy word falls through to the typed key even on an older host.
 */
#include "VardaProToolsKit/Messaging/Session/BodyGetTimelineSelection.h"

#include <optional>
#include <string_view>

#include "Platform/Coding/Encoder.h"

namespace varda::protools {
namespace {

// The word hosts before typed timeline locations used for `type`; none for the units they never
// had a word for.
std::optional<std::string_view> legacyTimeScale(PTSLTimelineLocationType type) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point here
  // when a unit is added.
  switch (type) {
    case PTSLTimelineLocationType::samples: return "Samples";
    case PTSLTimelineLocationType::minSecs: return "MinSecs";
    case PTSLTimelineLocationType::timeCode: return "TimeCode";
    case PTSLTimelineLocationType::barsBeats: return "BarsBeats";
    case PTSLTimelineLocationType::feetFrames: return "FeetFrames";
    case PTSLTimelineLocationType::ticks:
    case PTSLTimelineLocationType::frames:
    case PTSLTimelineLocationType::seconds: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

platform::Value BodyGetTimelineSelection::encode() const {
  if (!PTSLVocabulary::hasTimelineLocationType(hostVersion)) {
    // For an unknown host, barsBeats returns "time_scale":"BarsBeats" here, while ticks yields no
    // word and goes on to the "location_type" line below.
    if (const auto word = legacyTimeScale(locationType)) {
      return platform::KeyedEncoder().encode("time_scale", platform::Value(*word)).value();
    }
  }
  return platform::KeyedEncoder().encode("location_type", locationType).value();
}

}  // namespace varda::protools
