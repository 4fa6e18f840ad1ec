/*
 * Gathers the Dolby Atmos settings of a bounce into one keyed value.
 */
#include "VardaProToolsKit/Messaging/Export/ExportDolbyAtmosInfo.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value ExportDolbyAtmosInfo::encode() const {
  // Fields left unset still go out, frame_rate as 0 and timecode_value as empty text.
  return platform::KeyedEncoder()
      .encode("add_first_frame_of_action", add_first_frame_of_action)
      .encode("timecode_value", timecode_value)
      .encode("frame_rate", frame_rate)
      .encode("property_list", property_list)
      .value();
}

}  // namespace varda::protools
