// ExportVideoInfo: the video part of a bounce (whether video is included, how it is exported, the
// time code track, the codec).
//
// Nested in the export mix body. Write-only: a plain value, copy it on any thread.
#pragma once

#include <optional>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLTripleBool.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLVideoExportOption.h"
#include "VardaProToolsKit/Messaging/Export/ExportCodecInfo.h"

namespace varda::protools {

struct ExportVideoInfo {
  PTSLTripleBool include_video{};
  std::optional<PTSLVideoExportOption> export_option;
  std::optional<PTSLTripleBool> replace_timecode_track;
  std::optional<ExportCodecInfo> codec_info;

  // "include_video" always; the three others only when present (so a bounce without video writes
  // one key).
  platform::Value encode() const;
};

}  // namespace varda::protools
