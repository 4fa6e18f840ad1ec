// BodyRenameTargetClip: the body of RenameTargetClip, renaming one clip and, when asked, its file.
//
// One of the track-editing bodies; written only, never read; the names are written as given, even
// when empty. A plain value; copy it on any thread.
#pragma once

#include <string>

#include "Platform/Coding/Value.h"

namespace varda::protools {

struct BodyRenameTargetClip {
  // The clip to rename.
  std::string clip_name;
  std::string new_name;
  // Whether Pro Tools also renames the clip's file.
  bool rename_file = false;

  // {"clip_name":…,"new_name":…,"rename_file":…}
  platform::Value encode() const;
};

}  // namespace varda::protools
