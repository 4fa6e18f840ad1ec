/*
 * Converts import settings and an optional export scheme to preset bytes and back, passing through
 * platform::Value in both directions. When reading, the bytes are parsed as JSON once and the
 * resulting document is tried against two shapes by helpers that answer a mismatch with nullopt,
 * so decode() can go from one to the next and raise its own error only when both decline. Only
 * DecodingError is treated as a mismatch; other exceptions pass through to the caller.
 */
#include "Orvin2PanelUI/CoreServices/Presets/ImportPresetCodec.h"

#include <string>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2PanelUI/Models/Settings/OrvinBusPreset.h"
#include "Orvin2PanelUI/Models/Settings/VardaLegacyPreset.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/JsonCoding.h"

namespace orvin2 {
namespace {

std::optional<ImportPresetCodec::Contents> currentPresetContents(const platform::Value& document) {
  try {
    OrvinBusPreset preset = platform::decodeValue<OrvinBusPreset>(document);
    return ImportPresetCodec::Contents{std::move(preset.defaults), std::move(preset.exportScheme)};
  } catch (const platform::DecodingError&) {
    return std::nullopt;
  }
}

std::optional<ImportPresetCodec::Contents> olderPresetContents(const platform::Value& document) {
  try {
    const VardaLegacyPreset preset = platform::decodeValue<VardaLegacyPreset>(document);
    // Decoding can succeed without a class list, so its presence is what tells this form from some
    // other JSON object.
    if (!preset.instrumentClasses) return std::nullopt;
    return ImportPresetCodec::Contents{preset.toImportDefaults(), std::nullopt};
  } catch (const platform::DecodingError&) {
    return std::nullopt;
  }
}

}  // namespace

platform::Data ImportPresetCodec::encode(const ImportDefaults& defaults, const std::optional<ExportScheme>& exportScheme) {
  const OrvinBusPreset preset{std::string(OrvinBusPreset::kFormatTag), defaults, exportScheme};
  const std::string text = platform::JsonCoding::write(platform::encodeValue(preset),
                                                       {.escapeSlashes = true, .sortedKeys = true, .prettyPrinted = true});
  return platform::Data(text.begin(), text.end());
}

ImportPresetCodec::Contents ImportPresetCodec::decode(std::string_view bytes) {
  platform::Value document;
  try {
    document = platform::JsonCoding::read(bytes);
  } catch (const platform::DecodingError&) {
    throw CoreError::invalidState(std::string(kUnrecognisedPresetFile));
  }
  // The current form has to come first: a document that satisfies both shapes must keep its export
  // scheme, which the older form always yields as none.
  if (auto contents = currentPresetContents(document)) return std::move(*contents);
  if (auto contents = olderPresetContents(document)) return std::move(*contents);
  throw CoreError::invalidState(std::string(kUnrecognisedPresetFile));
}

ImportPresetCodec::Contents ImportPresetCodec::decode(const platform::Data& bytes) {
  // The view only borrows the bytes for the length of this call; nothing is copied here.
  return decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace orvin2
