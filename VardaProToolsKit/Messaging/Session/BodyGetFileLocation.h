// BodyGetFileLocation: the body of GetFileLocation, asking for the session's whole file list in one
// page.
//
// It has no fields a caller sets: it always reads {"pagination_request":{"limit":0,"offset":0}}.
// Its paging record is its own, of the same shape as the track bodies' Pagination. Written only,
// never read. A plain value; copy it on any thread.
#pragma once

#include <cstdint>

#include "Platform/Coding/Value.h"

namespace varda::protools {

struct BodyGetFileLocation {
  struct Pagination {
    std::int64_t limit = 0;
    std::int64_t offset = 0;

    // {"limit":…,"offset":…}, both always written.
    platform::Value encode() const;
  };

  // Always limit 0, offset 0.
  static const Pagination pagination_request;

  platform::Value encode() const;
};

}  // namespace varda::protools
