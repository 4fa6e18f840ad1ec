/*
 * Writes the track-data choices as one JSON object in which only the preset path can be missing:
 * an unset optional drops its key, while a false flag stays.
 */
#include "VardaProToolsKit/Messaging/Import/TrackDataToImport.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value TrackDataToImport::encode() const {
  return platform::KeyedEncoder()
      .encodeIfPresent("track_data_preset_path", track_data_preset_path)
      .encode("clip_gain", clip_gain)
      .encode("clips_and_media", clips_and_media)
      .encode("volume_automation", volume_automation)
      .value();
}

}  // namespace varda::protools
