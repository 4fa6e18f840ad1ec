// BodyExportSessionInfoAsText: the body of ExportSessionInfoAsText, asking for the session's
// information as one UTF-8 text with the track EDLs, the clip list and the file list, without
// markers and plug-ins, and with times in minutes and seconds.
//
// The session reading relies on those three sections and that time format. The body is built only
// from the host version, which chooses the spelling of its tokens and the key of its time format:
// older and unknown hosts get "ESI_String", "track_offset_options":"MinSecs" and "UTF8"; Pro Tools
// 2025.6 and later "ESIOType_String", "location_type":"TLType_MinSecs" and "TFFormat_UTF8". Exactly
// one of the two time-format fields is present. Written only, never read. A plain value; copy it
// on any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Session/PTSLVocabulary.h"

namespace varda::protools {

struct BodyExportSessionInfoAsText {
  // The only way to build the body.
  explicit BodyExportSessionInfoAsText(const HostVersion& hostVersion);

  std::string output_type;
  bool include_track_edls = true;
  bool include_clip_list = true;
  bool include_file_list = true;
  bool include_markers = false;
  bool include_plugin_list = false;
  // The time-format token under the key the host expects; the other one is absent.
  std::optional<std::string> location_type;
  std::optional<std::string> track_offset_options;
  std::string text_as_file_format;

  // The keys in field order; each time-format key only when present.
  platform::Value encode() const;
};

}  // namespace varda::protools
