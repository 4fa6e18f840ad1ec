/*
 * Pairs a position text with its unit token, which is samples unless the caller changes it.
 */
#include "VardaProToolsKit/Messaging/Export/PTSLTimelineLocation.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value PTSLTimelineLocation::encode() const {
  return platform::KeyedEncoder().encode("location", location).encode("time_type", time_type).value();
}

}  // namespace varda::protools
