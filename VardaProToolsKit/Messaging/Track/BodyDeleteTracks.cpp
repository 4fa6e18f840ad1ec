/*
 * Wraps the list of track names in a one-key object, without checking the list.
 */
#include "VardaProToolsKit/Messaging/Track/BodyDeleteTracks.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value BodyDeleteTracks::encode() const {
  return platform::KeyedEncoder().encode("track_names", track_names).value();
}

}  // namespace varda::protools
