// ExportPreset: a named, saved set of export settings, kept in the print library beside the
// favourite prints.
//
// Presets are only read from the library file, published by the print library manager and written
// back unchanged; nothing in the panel makes or edits one. A plain value.
//
// Stored form: {"id": canonical UUID text, "name": text, "data": ExportData}; all three required.
#pragma once

#include <string>

#include "Orvin2Shared/Models/Export/ExportData.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

struct ExportPreset {
  platform::Uuid id = platform::Uuid::random();
  std::string name;
  ExportData data;

  // Fails (keyNotFound, typeMismatch, dataCorrupted for an id that is not a UUID) when any of the
  // three keys is missing or unusable.
  static ExportPreset decode(const platform::Decoder& decoder);
  // "id", "name", "data" in that order.
  platform::Value encode() const;

  friend bool operator==(const ExportPreset& a, const ExportPreset& b);
};

}  // namespace orvin2
