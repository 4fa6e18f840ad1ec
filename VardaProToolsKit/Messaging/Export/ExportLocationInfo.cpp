/*
 * Encodes a bounce's file target, with the import settings nested inside it.
 */
#include "VardaProToolsKit/Messaging/Export/ExportLocationInfo.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value ExportLocationInfo::encode() const {
  // import_options depends only on its own optional, whatever import_after_bounce holds.
  return platform::KeyedEncoder()
      .encode("file_destination", file_destination)
      .encode("directory", directory)
      .encode("import_after_bounce", import_after_bounce)
      .encodeIfPresent("import_options", import_options)
      .value();
}

}  // namespace varda::protools
