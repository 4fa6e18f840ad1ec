// Pagination: PTSL's paging request, the "pagination_request" object of the bodies that ask for a
// list (the track list, track creation and selection by name, the clip list, memory locations).
//
// Every body the system sends asks for limit 0 and offset 0, which PTSL takes as "the whole list
// in one page". Written only, never read. A plain value; copy it on any thread.
#pragma once

#include <cstdint>

#include "Platform/Coding/Value.h"

namespace varda::protools {

struct Pagination {
  // The page size asked of Pro Tools.
  std::int64_t limit = 0;
  // The position of the page's first entry.
  std::int64_t offset = 0;

  // {"limit":…,"offset":…}, both always written.
  platform::Value encode() const;
};

}  // namespace varda::protools
