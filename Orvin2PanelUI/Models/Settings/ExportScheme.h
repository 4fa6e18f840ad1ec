// ExportScheme: the export categories with the mode they take their sound from, as one record.
//
// Preset files carry it beside the import settings, under "export", so a preset moves the export
// set-up too; the settings store makes one of its export categories and source mode when it writes
// a preset and takes them back from one when it applies a preset.
//
// Stored form: {"categories": [...], "sourceMode": "routing" | "folders"}; both always written. A
// missing or null "categories" reads as no categories and a missing or null "sourceMode" as
// `routing`; a present value of the wrong kind, or an unknown mode, fails. A plain value.
#pragma once

#include <vector>

#include "Orvin2Shared/Models/Export/ExportCategory.h"
#include "Orvin2Shared/Models/Export/ExportCategorySourceMode.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct ExportScheme {
  std::vector<ExportCategory> categories;
  ExportCategorySourceMode sourceMode = ExportCategorySourceMode::routing;

  static ExportScheme decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  // The categories element by element in order, and the source modes.
  friend bool operator==(const ExportScheme&, const ExportScheme&) = default;
};

}  // namespace orvin2
