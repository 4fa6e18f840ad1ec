// PTSLTimelineLocation: a timeline position with its unit, as the export mix body carries the start
// and the end of a bounce.
//
// The position is a text in the unit `time_type` names (a sample count, a time code, ...); it is
// neither parsed nor checked and goes out exactly as given. Written as {"location": ..., "time_type":
// token}, both keys always, whatever the host version. Write only: never read back.
//
// A plain value; copy it on any thread.
#pragma once

#include <string>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLTimelineLocationType.h"

namespace varda::protools {

struct PTSLTimelineLocation {
  std::string location;
  PTSLTimelineLocationType time_type = PTSLTimelineLocationType::samples;

  platform::Value encode() const;
};

}  // namespace varda::protools
