// ExportAudioEncodingOptions: the encoder settings of a bounce, which PTSL understands from 2025.6
// on (the client leaves them out for older hosts, see BodyExportMix::omittingModernFields).
//
// Nested in the export mix body. Write-only: a plain value, copy it on any thread.
#pragma once

#include <optional>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Export/ExportMP3EncodingOptions.h"

namespace varda::protools {

struct ExportAudioEncodingOptions {
  std::optional<ExportMP3EncodingOptions> encoding_options_mp3;

  // {"encoding_options_mp3"} when the MP3 settings are present, otherwise {}: the record itself still
  // counts as present in the body that holds it.
  platform::Value encode() const;
};

}  // namespace varda::protools
