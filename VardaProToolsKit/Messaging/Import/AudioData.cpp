/*
 * Builds the audio part of an import request, nesting the spot data.
 */
#include "VardaProToolsKit/Messaging/Import/AudioData.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value AudioData::encode() const {
  // Both token calls share one hostVersion, so the spellings cannot mix: newTrack with
  // sessionStart gives MD_NewTrack with ML_SessionStart before 2025.6.
  return platform::KeyedEncoder()
      .encode("file_list", file_list)
      .encode("audio_operations", audio_operations)
      .encode("destination", token(destination, hostVersion))
      .encode("location", token(location, hostVersion))
      .encodeIfPresent("destination_path", destination_path)
      .encode("location_data", location_data)
      .value();
}

}  // namespace varda::protools
