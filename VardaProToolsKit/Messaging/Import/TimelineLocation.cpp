/*
 * Writes a timeline position as its unit followed by its text, with no conversion between units.
 */
#include "VardaProToolsKit/Messaging/Import/TimelineLocation.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value TimelineLocation::encode() const {
  return platform::KeyedEncoder().encode("time_type", time_type).encode("location", location).value();
}

}  // namespace varda::protools
