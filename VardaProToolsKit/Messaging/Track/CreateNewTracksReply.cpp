/*
 * Takes the created names out of a reply, keeping a missing list distinct from an empty one.
 */
#include "VardaProToolsKit/Messaging/Track/CreateNewTracksReply.h"

namespace varda::protools {

CreateNewTracksReply CreateNewTracksReply::decode(const platform::Decoder& decoder) {
  return CreateNewTracksReply{
      .created_track_names = decoder.decodeIfPresent<std::vector<std::string>>("created_track_names")};
}

}  // namespace varda::protools
