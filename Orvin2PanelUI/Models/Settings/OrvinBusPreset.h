// OrvinBusPreset: the record a preset file holds: a format tag, the import settings and, when the
// writer had one, the export scheme.
//
// Only ImportPresetCodec reads and writes it; everything else handles preset bytes through the
// codec. The tag is written as "orvinbus" and never checked: a missing or null "format" reads as
// "orvinbus", any other text is kept as read.
//
// Stored form: {"defaults": {...}, "export": {...}?, "format": "orvinbus"}; "defaults" is required
// and read by ImportDefaults' own rules, "export" is left out (never null) when absent. A plain
// value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Orvin2PanelUI/Models/Settings/ExportScheme.h"
#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct OrvinBusPreset {
  static constexpr std::string_view kFormatTag = "orvinbus";

  std::string format = std::string(kFormatTag);
  ImportDefaults defaults;
  std::optional<ExportScheme> exportScheme;  // "export"

  static OrvinBusPreset decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const OrvinBusPreset&, const OrvinBusPreset&) = default;
};

}  // namespace orvin2
