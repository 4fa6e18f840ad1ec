/*
 * Wraps the limit and offset given at construction in a nested paging object, which Pagination
 * encodes.
 */
#include "VardaProToolsKit/Messaging/MemoryLocations/BodyGetMemoryLocations.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value BodyGetMemoryLocations::encode() const {
  return platform::KeyedEncoder().encode("pagination_request", pagination_request).value();
}

}  // namespace varda::protools
