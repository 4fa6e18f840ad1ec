// ExportDolbyAtmosInfo: the Dolby Atmos settings of a bounce (first frame of action, time code,
// frame rate and further properties).
//
// Nested in the export mix body. Write-only: a plain value, copy it on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLTripleBool.h"
#include "VardaProToolsKit/Messaging/Export/PTSLPropertyContainer.h"

namespace varda::protools {

struct ExportDolbyAtmosInfo {
  PTSLTripleBool add_first_frame_of_action{};
  std::string timecode_value;
  std::int64_t frame_rate = 0;
  std::vector<PTSLPropertyContainer> property_list;

  // {"add_first_frame_of_action", "timecode_value", "frame_rate", "property_list"}, all always
  // written; an empty property list is an empty array, in the caller's order otherwise.
  platform::Value encode() const;
};

}  // namespace varda::protools
