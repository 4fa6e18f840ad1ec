// VardaLegacyPreset: a preset file of the older ".varda" form, read only.
//
// ImportPresetCodec reads a file as this record when it does not read as a current preset, and turns
// it into import settings with toImportDefaults. The older form knows nothing of export categories,
// templates, track presets or normalising; what it does not say takes the blank import settings'
// value. The panel never writes it, so there is no encoder.
//
// Every field is optional and its JSON key is its name as spelled here ("instrument_classes" with
// an underscore, "stripTreshold" without the h). Missing and null members are alike; a present
// member of the wrong kind (a number for a text, a text for a number, a "color" that is not a whole
// number from 0 to 4294967295, an array element that is not an object) fails the whole file.
// Unknown members are ignored. A plain value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Platform/Coding/Decoder.h"

namespace orvin2 {

struct VardaLegacyPreset {
  struct LegacyType {
    std::optional<std::string> id;
    std::optional<std::string> name;

    static LegacyType decode(const platform::Decoder& decoder);
  };

  struct LegacyClass {
    // The class's name, which is also its identity.
    std::optional<std::string> id;
    std::optional<std::uint32_t> color;
    std::optional<std::string> route;
    std::optional<std::vector<LegacyType>> types;

    static LegacyClass decode(const platform::Decoder& decoder);
  };

  std::optional<bool> isStripSilenceActive;
  std::optional<bool> isStereoMonoActive;
  std::optional<std::string> colorCodeSettings;
  // Its presence (even empty) is what makes a file an older preset.
  std::optional<std::vector<LegacyClass>> instrumentClasses;  // "instrument_classes"
  std::optional<float> stripTreshold;                          // dBFS
  std::optional<double> stripDuration;                         // milliseconds
  std::optional<std::string> renamingStyle;                    // a digit as text
  std::optional<std::string> trackRenameSettings;              // a digit as text
  std::optional<std::string> importSettings;                   // a digit as text
  std::optional<std::string> clipRenameSettings;               // a digit as text

  static VardaLegacyPreset decode(const platform::Decoder& decoder);

  // The import settings this file stands for; never fails. Each class becomes one category (a class
  // without an id gets a fresh random UUID text as its id and an empty name); no classes give the
  // seed categories. Codes are compared exactly: "2" with a leading space is not "2". Main thread.
  ImportDefaults toImportDefaults() const;
};

}  // namespace orvin2
