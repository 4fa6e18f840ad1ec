// ExportLocationInfo: where a bounce writes its files and whether (and how) it imports them back
// into the session.
//
// Nested in the export mix body. Write-only: a plain value, copy it on any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLFileDestination.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLTripleBool.h"
#include "VardaProToolsKit/Messaging/Export/ExportImportOptions.h"

namespace varda::protools {

struct ExportLocationInfo {
  PTSLFileDestination file_destination{};
  // The folder for PTSLFileDestination::directory; written (possibly empty) whatever the destination.
  std::string directory;
  PTSLTripleBool import_after_bounce{};
  std::optional<ExportImportOptions> import_options;

  // {"file_destination", "directory", "import_after_bounce"} always, then "import_options" when
  // present.
  platform::Value encode() const;
};

}  // namespace varda::protools
