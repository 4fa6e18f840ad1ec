/*
 * Writes the track names and the colour index as given, without checking the index against any
 * palette.
 */
#include "VardaProToolsKit/Messaging/Color/BodySetTrackColor.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value BodySetTrackColor::encode() const {
  return platform::KeyedEncoder().encode("track_names", track_names).encode("color_index", color_index).value();
}

}  // namespace varda::protools
