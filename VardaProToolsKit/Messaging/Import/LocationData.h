// LocationData: where an audio import places its files on the timeline: a position, and which point
// of each clip (start, sync point, end) lands on it.
//
// Built by the client's importAudioAsTrack into the import body's audio data, whatever media
// location the import names. The spot type is spelled by the record's own hostVersion (the older
// token for an unknown host or one before 2025.6, the newer one from then on); the position's unit
// token is the same for every host. hostVersion itself is never written.
// Write-only: a plain value, copy it on any thread.
#pragma once

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLSpotLocationType.h"
#include "VardaProToolsKit/Messaging/Import/TimelineLocation.h"
#include "VardaProToolsKit/Session/PTSLVocabulary.h"

namespace varda::protools {

struct LocationData {
  PTSLSpotLocationType location_type{};
  TimelineLocation location;
  HostVersion hostVersion;

  // {"location_type", "location"}, both always.
  platform::Value encode() const;
};

}  // namespace varda::protools
