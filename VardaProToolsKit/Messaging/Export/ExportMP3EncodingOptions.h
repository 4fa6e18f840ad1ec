// ExportMP3EncodingOptions: the MP3 encoder settings of a bounce (constant bit rate and quality).
//
// Nested in the export mix body's encoder settings (ExportAudioEncodingOptions). Write-only: a plain
// value, copy it on any thread.
#pragma once

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLMP3BitRate.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLMP3Quality.h"

namespace varda::protools {

struct ExportMP3EncodingOptions {
  PTSLMP3BitRate bit_rate{};
  PTSLMP3Quality quality{};

  // {"bit_rate", "quality"}, both always written as their raw tokens.
  platform::Value encode() const;
};

}  // namespace varda::protools
