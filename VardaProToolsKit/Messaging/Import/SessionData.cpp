/*
 * Turns the session-data options into one JSON object, nesting the track choices through
 * TrackDataToImport's own encode.
 */
#include "VardaProToolsKit/Messaging/Import/SessionData.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

// The same hostVersion goes into all five token calls, so one body can't mix older and newer
// spellings. An option added here with two spellings needs the same call.
platform::Value SessionData::encode() const {
  return platform::KeyedEncoder()
      .encode("audio_options", token(audio_options, hostVersion))
      .encode("audio_handle_size", audio_handle_size)
      .encode("video_options", token(video_options, hostVersion))
      .encode("match_options", token(match_options, hostVersion))
      .encode("playlist_options", token(playlist_options, hostVersion))
      .encode("track_data_to_import", track_data_to_import)
      .encode("timecode_mapping_units", token(timecode_mapping_units, hostVersion))
      .encode("timecode_mapping_start_time", timecode_mapping_start_time)
      .encode("adjust_session_start_time_to_match_source", adjust_session_start_time_to_match_source)
      .value();
}

}  // namespace varda::protools
