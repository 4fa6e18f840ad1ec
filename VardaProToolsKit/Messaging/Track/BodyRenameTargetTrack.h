// BodyRenameTargetTrack: the body of RenameTargetTrack, renaming one track.
//
// Written only, never read; both names are written as given, even when empty. A plain value; copy
// it on any thread.
#pragma once

#include <string>

#include "Platform/Coding/Value.h"

namespace varda::protools {

struct BodyRenameTargetTrack {
  // The track to rename.
  std::string current_name;
  std::string new_name;

  // {"current_name":…,"new_name":…}
  platform::Value encode() const;
};

}  // namespace varda::protools
