#include "Orvin2PanelUI/Models/Settings/OrvinBusPreset.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

OrvinBusPreset OrvinBusPreset::decode(const platform::Decoder& decoder) {
  decoder.container();
  OrvinBusPreset preset;
  preset.format = decoder.decode("format", std::string(kFormatTag));
  preset.defaults = decoder.decode<ImportDefaults>("defaults");
  preset.exportScheme = decoder.decodeIfPresent<ExportScheme>("export");
  return preset;
}

platform::Value OrvinBusPreset::encode() const {
  return platform::KeyedEncoder()
      .encode("format", format)
      .encode("defaults", defaults)
      .encodeIfPresent("export", exportScheme)
      .value();
}

}  // namespace orvin2
