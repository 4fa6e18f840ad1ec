/*
 * Writes both clip names and the file flag as one keyed object, the flag even when it is false.
 */
#include "VardaProToolsKit/Messaging/Track/BodyRenameTargetClip.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value BodyRenameTargetClip::encode() const {
  return platform::KeyedEncoder()
      .encode("clip_name", clip_name)
      .encode("new_name", new_name)
      .encode("rename_file", rename_file)
      .value();
}

}  // namespace varda::protools
