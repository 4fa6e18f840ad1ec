// BodySetTimelineSelection: the body of SetTimelineSelection: selection start and end, the
// play-start marker, the unit of these positions and the pre/post-roll. The client's timeline
// write builds it.
//
// Positions are texts in the body's unit and go out unchanged. The carried host version shapes the
// JSON and is never written itself:
// - "play_start_marker_time", "in_time", "out_time" always;
// - "location_type" only for a known host of 2025.6 or later, and only when a unit is set (older
//   hosts do not know the key, and read the positions in their current display unit);
// - the four roll keys all together or not at all: from `rolls` when given, for every host; without
//   `rolls`, as inert rolls (pre-roll from in_time, post-roll to out_time, both off) for an unknown
//   host or one before 2025.10, which refuse a selection without them; nothing from 2025.10 on.
// The roll flags are PTSL three-valued tokens in the host's spelling ("TB_True" before 2025.6,
// "TBool_True" from it), never JSON booleans.
//
// A plain value; copy it on any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLTimelineLocationType.h"
#include "VardaProToolsKit/Session/PTSLVocabulary.h"

namespace varda::protools {

struct BodySetTimelineSelection {
  // The pre/post-roll of a selection, positions in the selection's unit.
  struct Rolls {
    std::string preRollStart;
    std::string postRollStop;
    bool preRollEnabled = false;
    bool postRollEnabled = false;

    // Rolls of zero length around the selection from `in` to `out`, both switched off.
    static Rolls inert(std::string in, std::string out);
  };

  // Every field as given; the play-start marker at `marker`.
  BodySetTimelineSelection(std::string in_time, std::string out_time, std::string marker,
                           std::optional<PTSLTimelineLocationType> locationType, std::optional<Rolls> rolls,
                           HostVersion hostVersion);
  // The play-start marker at `in_time` and no unit: the positions are read in the host's current
  // display unit.
  BodySetTimelineSelection(std::string in_time, std::string out_time, std::optional<Rolls> rolls,
                           HostVersion hostVersion);

  std::string play_start_marker_time;
  std::string in_time;
  std::string out_time;
  std::optional<PTSLTimelineLocationType> location_type;
  std::optional<Rolls> rolls;
  HostVersion hostVersion;

  platform::Value encode() const;
};

}  // namespace varda::protools
