/*
 * Encodes the video settings of a bounce, nesting the codec record.
 */
#include "VardaProToolsKit/Messaging/Export/ExportVideoInfo.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value ExportVideoInfo::encode() const {
  // Each optional is tested on its own; include_video does not suppress the others.
  return platform::KeyedEncoder()
      .encode("include_video", include_video)
      .encodeIfPresent("export_option", export_option)
      .encodeIfPresent("replace_timecode_track", replace_timecode_track)
      .encodeIfPresent("codec_info", codec_info)
      .value();
}

}  // namespace varda::protools
