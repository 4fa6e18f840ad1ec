/*
 * Builds the track-list request in two steps: the constructor settles the filter, and encode()
 * later writes whatever the fields hold by then.
 */
#include "VardaProToolsKit/Messaging/Track/BodyTrackMessage.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value BodyTrackMessage::Filter::encode() const {
  return platform::KeyedEncoder().encode("filter", filter).encode("is_inverted", is_inverted).value();
}

// The host version is used only here to choose the token and is not kept, so a body built for one
// host keeps that spelling if it is reused for another.
BodyTrackMessage::BodyTrackMessage(const HostVersion& hostVersion, bool selectedOnly)
    : track_filter_list{Filter{.filter = std::string(selectedOnly ? PTSLVocabulary::trackFilterSelected(hostVersion)
                                                                  : PTSLVocabulary::trackFilterAll(hostVersion)),
                               .is_inverted = false}},
      is_filter_list_additive(true),
      pagination_request{.limit = 0, .offset = 0} {}

platform::Value BodyTrackMessage::encode() const {
  return platform::KeyedEncoder()
      .encode("track_filter_list", track_filter_list)
      .encode("is_filter_list_additive", is_filter_list_additive)
      .encode("pagination_request", pagination_request)
      .value();
}

}  // namespace varda::protools
