// TimelineLocation: a timeline position with its unit, as the import body carries the spot location
// of imported audio.
//
// The same facts as PTSLTimelineLocation, written in the other key order PTSL's import expects:
// {"time_type": token, "location": ...}, both keys always, whatever the host version. The position
// text goes out exactly as given. Write only: never read back.
//
// A plain value; copy it on any thread.
#pragma once

#include <string>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLTimelineLocationType.h"

namespace varda::protools {

struct TimelineLocation {
  PTSLTimelineLocationType time_type = PTSLTimelineLocationType::samples;
  std::string location;

  platform::Value encode() const;
};

}  // namespace varda::protools
