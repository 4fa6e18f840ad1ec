/*
 * Encodes one mix source as a pair, the type token qualifying the name beside it.
 */
#include "VardaProToolsKit/Messaging/Export/ExportSource.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value ExportSource::encode() const {
  return platform::KeyedEncoder().encode("source_type", source_type).encode("name", name).value();
}

}  // namespace varda::protools
