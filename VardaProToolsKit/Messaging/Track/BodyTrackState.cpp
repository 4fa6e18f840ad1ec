/*
 * Writes the names beside a single flag, so one body gives every named track the same state.
 */
#include "VardaProToolsKit/Messaging/Track/BodyTrackState.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value BodyTrackState::encode() const {
  return platform::KeyedEncoder().encode("track_names", track_names).encode("enabled", enabled).value();
}

}  // namespace varda::protools
