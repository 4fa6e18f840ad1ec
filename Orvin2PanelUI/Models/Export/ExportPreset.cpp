/*
 * Converts a preset to and from its stored keyed form and compares two presets field by field.
 */
#include "Orvin2PanelUI/Models/Export/ExportPreset.h"

#include "Orvin2Shared/Models/Coding/UuidCoding.h"
#include "Platform/Coding/Encoder.h"

namespace orvin2 {

ExportPreset ExportPreset::decode(const platform::Decoder& decoder) {
  decoder.container();
  // The fields are read in this order, so with several bad keys the first one is reported. The
  // random default id is not used here.
  return ExportPreset{.id = decoder.decode<platform::Uuid>("id"),
                      .name = decoder.decode<std::string>("name"),
                      .data = decoder.decode<ExportData>("data")};
}

platform::Value ExportPreset::encode() const {
  return platform::KeyedEncoder().encode("id", id).encode("name", name).encode("data", data).value();
}

// The id counts: equal settings under different ids are different presets.
bool operator==(const ExportPreset& a, const ExportPreset& b) {
  return a.id == b.id && a.name == b.name && a.data == b.data;
}

}  // namespace orvin2
