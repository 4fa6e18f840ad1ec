/*
 * Turns a palette reply into a record in which a missing list stays distinct from an empty one.
 */
#include "VardaProToolsKit/Messaging/Color/ColorPaletteReply.h"

namespace varda::protools {

ColorPaletteReply ColorPaletteReply::decode(const platform::Decoder& decoder) {
  return ColorPaletteReply{.color_list = decoder.decodeIfPresent<std::vector<std::string>>("color_list")};
}

}  // namespace varda::protools
