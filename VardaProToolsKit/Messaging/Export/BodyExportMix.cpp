/*
 * Writes a bounce request and derives the reduced one for older hosts; the reduction clears
 * optionals, whose keys encode then leaves out entirely.
 */
#include "VardaProToolsKit/Messaging/Export/BodyExportMix.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

// Works on a copy, so the caller's body keeps its modern fields. A further field that older hosts
// do not know must be reset here too, or it would reach them.
BodyExportMix BodyExportMix::omittingModernFields() const {
  BodyExportMix legacy = *this;
  legacy.audio_encoding_options.reset();
  legacy.start_time.reset();
  legacy.end_time.reset();
  return legacy;
}

// With preset_path as the only optional set, the result has eight keys: the seven required ones,
// then "preset_path".
platform::Value BodyExportMix::encode() const {
  return platform::KeyedEncoder()
      .encode("file_name", file_name)
      .encode("file_type", file_type)
      .encode("audio_info", audio_info)
      .encode("video_info", video_info)
      .encode("location_info", location_info)
      .encode("offline_bounce", offline_bounce)
      .encode("mix_source_list", mix_source_list)
      .encodeIfPresent("preset_path", preset_path)
      .encodeIfPresent("dolby_atmos_info", dolby_atmos_info)
      .encodeIfPresent("audio_encoding_options", audio_encoding_options)
      .encodeIfPresent("start_time", start_time)
      .encodeIfPresent("end_time", end_time)
      .value();
}

}  // namespace varda::protools
