// BodyExportMix: the body of ExportMix, one bounce of chosen mix sources to audio (or video) files.
//
// The export run fills one for each bounce and hands it to the client's exportMix. The body carries
// no host version and never changes its spelling: every option goes out as its raw token. Three
// fields exist in PTSL only from 2025.6 on (audio_encoding_options, start_time, end_time); for an
// unknown or older host the client sends omittingModernFields() instead.
//
// Write-only: a plain value, copy it on any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLExportFileType.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLTripleBool.h"
#include "VardaProToolsKit/Messaging/Export/ExportAudioEncodingOptions.h"
#include "VardaProToolsKit/Messaging/Export/ExportAudioInfo.h"
#include "VardaProToolsKit/Messaging/Export/ExportDolbyAtmosInfo.h"
#include "VardaProToolsKit/Messaging/Export/ExportLocationInfo.h"
#include "VardaProToolsKit/Messaging/Export/ExportSource.h"
#include "VardaProToolsKit/Messaging/Export/ExportVideoInfo.h"
#include "VardaProToolsKit/Messaging/Export/PTSLTimelineLocation.h"

namespace varda::protools {

struct BodyExportMix {
  std::string file_name;
  PTSLExportFileType file_type{};
  ExportAudioInfo audio_info;
  ExportVideoInfo video_info;
  ExportLocationInfo location_info;
  PTSLTripleBool offline_bounce{};
  // Mixed in this order; an empty list is still written (as []).
  std::vector<ExportSource> mix_source_list;
  std::optional<std::string> preset_path;
  std::optional<ExportDolbyAtmosInfo> dolby_atmos_info;
  // From here on: understood by PTSL 2025.6 and later only.
  std::optional<ExportAudioEncodingOptions> audio_encoding_options;
  std::optional<PTSLTimelineLocation> start_time;
  std::optional<PTSLTimelineLocation> end_time;

  // This body without audio_encoding_options, start_time and end_time, every other field (the
  // optional preset_path and dolby_atmos_info included) unchanged: what an older host understands.
  BodyExportMix omittingModernFields() const;

  // The seven required keys, then each optional one that is present, in field order.
  platform::Value encode() const;
};

}  // namespace varda::protools
