/*
 * Writes the current and the new name as one keyed object, without comparing the two.
 */
#include "VardaProToolsKit/Messaging/Track/BodyRenameTargetTrack.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value BodyRenameTargetTrack::encode() const {
  return platform::KeyedEncoder().encode("current_name", current_name).encode("new_name", new_name).value();
}

}  // namespace varda::protools
