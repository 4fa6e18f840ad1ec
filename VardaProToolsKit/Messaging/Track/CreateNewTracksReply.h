// CreateNewTracksReply: the body of PTSL's reply to CreateNewTracks, naming the tracks Pro Tools
// made. Read only, never written; it lives only until the track creation has taken its list out.
//
// A plain value; copy it on any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Decoder.h"

namespace varda::protools {

struct CreateNewTracksReply {
  // The names Pro Tools gave the new tracks, in the order it sent them; absent when the key is
  // missing or null.
  std::optional<std::vector<std::string>> created_track_names;

  // Reads "created_track_names" and ignores every other member. Fails with the decoder's error
  // when the reply is not an object or the key holds anything but an array of texts.
  static CreateNewTracksReply decode(const platform::Decoder& decoder);
};

}  // namespace varda::protools
