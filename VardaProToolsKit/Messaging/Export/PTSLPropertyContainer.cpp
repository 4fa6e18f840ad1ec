/*
 * Encodes one property as a keyed value; the value stays a string whatever type says.
 */
#include "VardaProToolsKit/Messaging/Export/PTSLPropertyContainer.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value PTSLPropertyContainer::encode() const {
  return platform::KeyedEncoder()
      .encode("container_name", container_name)
      .encode("type", type)
      .encode("value", value)
      .value();
}

}  // namespace varda::protools
