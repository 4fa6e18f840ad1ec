/*
 * Turns the placement of imported audio into its JSON object, nesting the position through
 * TimelineLocation's own encode.
 */
#include "VardaProToolsKit/Messaging/Import/LocationData.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value LocationData::encode() const {
  return platform::KeyedEncoder()
      .encode("location_type", token(location_type, hostVersion))
      .encode("location", location)
      .value();
}

}  // namespace varda::protools
