// BodyGetMemoryLocations: the body of GetMemoryLocations, asking for one page of the open
// session's memory locations (markers and stored selections), which the client reads into
// PTSLMemoryLocation records.
//
// Written as {"pagination_request": {"limit": ..., "offset": ...}}; a limit of 0 asks for the whole
// list in one page. Write only.
//
// A plain value; copy it on any thread.
#pragma once

#include <cstdint>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Track/Pagination.h"

namespace varda::protools {

struct BodyGetMemoryLocations {
  BodyGetMemoryLocations(std::int64_t limit, std::int64_t offset)
      : pagination_request{.limit = limit, .offset = offset} {}

  Pagination pagination_request;

  platform::Value encode() const;
};

}  // namespace varda::protools
