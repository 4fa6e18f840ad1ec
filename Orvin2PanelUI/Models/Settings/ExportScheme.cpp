/*
 * Converts the export record to and from its keyed stored form, where each fallback given in
 * decoding stands in for a key that encoding would have written.
 */
#include "Orvin2PanelUI/Models/Settings/ExportScheme.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

ExportScheme ExportScheme::decode(const platform::Decoder& decoder) {
  decoder.container();
  return ExportScheme{decoder.decode("categories", std::vector<ExportCategory>{}),
                      decoder.decode("sourceMode", ExportCategorySourceMode::routing)};
}

platform::Value ExportScheme::encode() const {
  return platform::KeyedEncoder().encode("categories", categories).encode("sourceMode", sourceMode).value();
}

}  // namespace orvin2
