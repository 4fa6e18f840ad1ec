// BodyGetTimelineSelection: the body of GetTimelineSelection, naming the unit in which Pro Tools is
// to report the selection. The client's timeline read builds it; the reply is read by the client.
//
// Written as exactly one key, chosen by the carried host version: a known host of 2025.6 or later
// gets "location_type" with the unit's token; an older or unknown host gets the legacy
// "time_scale" word for the five units that have one (samples, min:secs, time code, bars|beats,
// feet+frames) and "location_type" with the token for the other three, which have no legacy word.
// The host version itself is never written.
//
// A plain value; copy it on any thread.
#pragma once

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLTimelineLocationType.h"
#include "VardaProToolsKit/Session/PTSLVocabulary.h"

namespace varda::protools {

struct BodyGetTimelineSelection {
  PTSLTimelineLocationType locationType = PTSLTimelineLocationType::samples;
  // The Pro Tools version detected when the body was built; absent when unknown.
  HostVersion hostVersion;

  platform::Value encode() const;
};

}  // namespace varda::protools
