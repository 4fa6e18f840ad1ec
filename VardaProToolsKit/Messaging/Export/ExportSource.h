// ExportSource: one mix source of a bounce (an output, a bus, a physical output or a renderer) by
// the name Pro Tools shows for it.
//
// The export mix body holds a list of them; the export run picks them from the session's routing.
// Write-only: a plain value, copy it on any thread.
#pragma once

#include <string>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLExportSourceType.h"

namespace varda::protools {

struct ExportSource {
  PTSLExportSourceType source_type{};
  std::string name;

  // {"source_type", "name"}, both always written.
  platform::Value encode() const;
};

}  // namespace varda::protools
