/*
 * Writes a paging request whose numbers are the same for every body, because they sit in one
 * shared constant.
 */
#include "VardaProToolsKit/Messaging/Session/BodyGetFileLocation.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

// The empty braces keep the member defaults, so both numbers are 0.
const BodyGetFileLocation::Pagination BodyGetFileLocation::pagination_request{};

platform::Value BodyGetFileLocation::Pagination::encode() const {
  return platform::KeyedEncoder().encode("limit", limit).encode("offset", offset).value();
}

platform::Value BodyGetFileLocation::encode() const {
  return platform::KeyedEncoder().encode("pagination_request", pagination_request).value();
}

}  // namespace varda::protools
