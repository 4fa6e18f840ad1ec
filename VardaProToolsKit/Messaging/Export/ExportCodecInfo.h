// ExportCodecInfo: the video codec of a bounce, by name, with its properties.
//
// Nested in the export mix body's video settings (ExportVideoInfo). Write-only: a plain value, copy it
// on any thread.
#pragma once

#include <string>
#include <vector>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Export/PTSLPropertyContainer.h"

namespace varda::protools {

struct ExportCodecInfo {
  std::string codec_name;
  std::vector<PTSLPropertyContainer> property_list;

  // {"codec_name", "property_list"}, both always written; an empty list is an empty array.
  platform::Value encode() const;
};

}  // namespace varda::protools
