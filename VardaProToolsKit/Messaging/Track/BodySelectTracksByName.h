// BodySelectTracksByName: the body of SelectTracksByName, selecting tracks by their names and
// combining them with the current selection as the mode says.
//
// Written only, never read; the names are written in the caller's order, duplicates and an empty
// list included, and the mode as its raw token for every Pro Tools version. A plain value; copy it
// on any thread.
#pragma once

#include <string>
#include <vector>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLSelectionMode.h"
#include "VardaProToolsKit/Messaging/Track/Pagination.h"

namespace varda::protools {

struct BodySelectTracksByName {
  std::vector<std::string> track_names;
  PTSLSelectionMode selection_mode = PTSLSelectionMode::replace;
  // Always the whole list; not for callers to set.
  static constexpr Pagination pagination_request{.limit = 0, .offset = 0};

  // {"track_names":[…],"selection_mode":…,"pagination_request":{"limit":0,"offset":0}}
  platform::Value encode() const;
};

}  // namespace varda::protools
