// BodySetTrackColor: the body of SetTrackColor (Pro Tools 2025.10 and later), giving the named
// tracks one entry of the track colour palette.
//
// Written only, never read; the names in the caller's order, duplicates and an empty list
// included, and the index exactly as given (a negative one too). A plain value; copy it on any
// thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Coding/Value.h"

namespace varda::protools {

struct BodySetTrackColor {
  std::vector<std::string> track_names;
  // The palette entry to apply (see ColorPaletteReply).
  std::int64_t color_index = 0;

  // {"track_names":[…],"color_index":…}
  platform::Value encode() const;
};

}  // namespace varda::protools
