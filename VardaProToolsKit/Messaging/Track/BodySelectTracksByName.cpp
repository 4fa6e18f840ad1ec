/*
 * Writes the names, the mode and a paging object that is one shared constant, the same for every
 * instance.
 */
#include "VardaProToolsKit/Messaging/Track/BodySelectTracksByName.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value BodySelectTracksByName::encode() const {
  return platform::KeyedEncoder()
      .encode("track_names", track_names)
      .encode("selection_mode", selection_mode)
      .encode("pagination_request", pagination_request)
      .value();
}

}  // namespace varda::protools
