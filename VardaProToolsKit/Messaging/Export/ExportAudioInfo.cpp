/*
 * Writes the audio format part of a bounce request.
 */
#include "VardaProToolsKit/Messaging/Export/ExportAudioInfo.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

// A custom rate does not replace the listed one: with sample_rate sr48000 and sample_rate_custom
// 47952, both "SR_48000" and 47952 are written.
platform::Value ExportAudioInfo::encode() const {
  return platform::KeyedEncoder()
      .encode("export_format", export_format)
      .encode("bit_depth", bit_depth)
      .encode("sample_rate", sample_rate)
      .encode("pad_to_frame_boundary", pad_to_frame_boundary)
      .encode("delivery_format", delivery_format)
      .encodeIfPresent("compression_type", compression_type)
      .encodeIfPresent("sample_rate_custom", sample_rate_custom)
      .value();
}

}  // namespace varda::protools
