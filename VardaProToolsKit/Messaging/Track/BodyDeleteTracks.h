// BodyDeleteTracks: the body of DeleteTracks (Pro Tools 2025.10 and later), naming the tracks to
// delete.
//
// Written only, never read; the names are written in the caller's order, duplicates and an empty
// list included. A plain value; copy it on any thread.
#pragma once

#include <string>
#include <vector>

#include "Platform/Coding/Value.h"

namespace varda::protools {

struct BodyDeleteTracks {
  std::vector<std::string> track_names;

  // {"track_names":[…]}
  platform::Value encode() const;
};

}  // namespace varda::protools
