/*
 * Writes the track name as the single entry of the command's JSON body, without checking it.
 */
#include "VardaProToolsKit/Messaging/SelectionClip/BodySelectAllClipsOnTrack.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value BodySelectAllClipsOnTrack::encode() const {
  return platform::KeyedEncoder().encode("track_name", track_name).value();
}

}  // namespace varda::protools
