// PTSLPropertyContainer: one named property of a bounce's codec or Dolby Atmos settings, its value
// given as text together with the type Pro Tools is to read it as.
//
// Nested in the export mix body (ExportCodecInfo, ExportDolbyAtmosInfo). Write-only: a plain value,
// copy it on any thread.
#pragma once

#include <string>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLPropertyValueType.h"

namespace varda::protools {

struct PTSLPropertyContainer {
  std::string container_name;
  PTSLPropertyValueType type{};
  // Written unchanged; this record neither parses nor checks it against `type`.
  std::string value;

  // {"container_name", "type", "value"}, all always written.
  platform::Value encode() const;
};

}  // namespace varda::protools
