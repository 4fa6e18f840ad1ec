// SessionData: what a session-data import takes from another Pro Tools session and how (audio and
// video media handling, track matching, playlists, track data, time code mapping).
//
// Built by the client's importSessionData into the import body. Its options are spelled by the
// record's own hostVersion: the older tokens for an unknown host or one before 2025.6, the newer
// ones from then on. hostVersion itself is never written.
// Write-only: a plain value, copy it on any thread.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLAudioMediaOptions.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLMainPlaylistOptions.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLMatchTrackOptions.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLTimeCodeMappingOptions.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLVideoMediaOptions.h"
#include "VardaProToolsKit/Messaging/Import/TrackDataToImport.h"
#include "VardaProToolsKit/Session/PTSLVocabulary.h"

namespace varda::protools {

struct SessionData {
  PTSLAudioMediaOptions audio_options{};
  std::int32_t audio_handle_size = 0;
  PTSLVideoMediaOptions video_options{};
  PTSLMatchTrackOptions match_options{};
  PTSLMainPlaylistOptions playlist_options{};
  TrackDataToImport track_data_to_import;
  PTSLTimeCodeMappingOptions timecode_mapping_units{};
  // The time code used with PTSLTimeCodeMappingOptions::mapStartTimeCodeTo; written unchanged.
  std::string timecode_mapping_start_time;
  bool adjust_session_start_time_to_match_source = false;
  HostVersion hostVersion;

  // All nine keys, always, in field order; the five options by hostVersion, the size as a number,
  // the flag as a JSON boolean.
  platform::Value encode() const;
};

}  // namespace varda::protools
