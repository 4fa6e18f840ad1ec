/*
 * Packs the two MP3 encoder choices into one keyed value for the enclosing encoder settings.
 */
#include "VardaProToolsKit/Messaging/Export/ExportMP3EncodingOptions.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value ExportMP3EncodingOptions::encode() const {
  return platform::KeyedEncoder().encode("bit_rate", bit_rate).encode("quality", quality).value();
}

}  // namespace varda::protools
