// ExportAudioInfo: the audio format of a bounce (channel layout, bit depth, sample rate, frame
// padding, delivery as one file or a file per source, compression).
//
// Nested in the export mix body. Write-only: a plain value, copy it on any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLBitDepth.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLCompressionType.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLDeliveryFormat.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLExportFormat.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLSampleRate.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLTripleBool.h"

namespace varda::protools {

struct ExportAudioInfo {
  PTSLExportFormat export_format{};
  PTSLBitDepth bit_depth{};
  PTSLSampleRate sample_rate{};
  PTSLTripleBool pad_to_frame_boundary{};
  PTSLDeliveryFormat delivery_format{};
  std::optional<PTSLCompressionType> compression_type;
  // A rate outside PTSLSampleRate's choices, in Hz; written unchanged when present.
  std::optional<std::int64_t> sample_rate_custom;

  // The first five keys always, "compression_type" and "sample_rate_custom" only when present.
  platform::Value encode() const;
};

}  // namespace varda::protools
