/*
 * Turns a track-creation request into the keyed object sent as the command's body.
 */
#include "VardaProToolsKit/Messaging/Track/BodyCreateNewTracks.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

// Only the track type goes through token(): audio is written as "TT_Audio" for an unknown host and
// "TType_Audio" from 2025.6 on.
platform::Value BodyCreateNewTracks::encode() const {
  return platform::KeyedEncoder()
      .encode("number_of_tracks", number_of_tracks)
      .encode("track_name", track_name)
      .encode("track_format", track_format)
      .encode("track_type", token(track_type, hostVersion))
      .encode("track_timebase", track_timebase)
      .encode("pagination_request", pagination_request)
      .encode("insertion_point_position", insertion_point_position)
      .encodeIfPresent("insertion_point_track_name", insertion_point_track_name)
      .value();
}

}  // namespace varda::protools
