/*
 * Writes both paging numbers as one keyed object, zeros included, without checking their range.
 */
#include "VardaProToolsKit/Messaging/Track/Pagination.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value Pagination::encode() const {
  return platform::KeyedEncoder().encode("limit", limit).encode("offset", offset).value();
}

}  // namespace varda::protools
