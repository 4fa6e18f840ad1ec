// BodySelectAllClipsOnTrack: the body of SelectAllClipsOnTrack, naming the one track whose clips
// Pro Tools is to select. Written as {"track_name": ...}, the name exactly as given (an empty name
// included). Write only.
//
// A plain value; copy it on any thread.
#pragma once

#include <string>

#include "Platform/Coding/Value.h"

namespace varda::protools {

struct BodySelectAllClipsOnTrack {
  std::string track_name;

  platform::Value encode() const;
};

}  // namespace varda::protools
