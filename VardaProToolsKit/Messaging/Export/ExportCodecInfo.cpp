/*
 * Builds the keyed value for one codec, with the property records nested under the codec's name.
 */
#include "VardaProToolsKit/Messaging/Export/ExportCodecInfo.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value ExportCodecInfo::encode() const {
  return platform::KeyedEncoder().encode("codec_name", codec_name).encode("property_list", property_list).value();
}

}  // namespace varda::protools
