// ProToolsTrackClips: which clips lie on which track of the open session, read over the scripting
// interface.
//
// The scripting clip list names clips but not the tracks they lie on; the session-info text's track
// listing does, on every host. Drivers that move or clear a track's clips read it before and after
// to know that the clips went where they were sent before they delete the track they came from
// (template matching's clip move).
//
// read() asks for the text once and parses it (ProToolsSessionInfoParser, no file-system look-ups);
// the result is a plain value. Any thread may call.
#pragma once

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

#include "VardaProToolsKit/Models/SessionClipImport.h"
#include "VardaProToolsKit/Models/SessionTrackImport.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsTrackClips {
 public:
  // The session's tracks and their clips now. Throws the client's error.
  static ProToolsTrackClips read(varda::protools::PTSLClient& ptsl, std::stop_token stop = {});
  // The same from a session-info text.
  static ProToolsTrackClips fromSessionInfo(std::string_view text);

  // The clips on the track of exactly that name; absent when the listing has no such track.
  std::optional<std::vector<varda::protools::SessionClipImport>> on(std::string_view track) const;
  // How many clips lie on it; 0 for a track the listing does not hold.
  std::size_t count(std::string_view track) const;

  const std::vector<varda::protools::SessionTrackImport>& tracks() const { return tracks_; }

 private:
  std::vector<varda::protools::SessionTrackImport> tracks_;
};

}  // namespace orvin2
