/*
 * Builds the palette request as a one-key object; an untouched body asks for "CPTarget_Tracks".
 */
#include "VardaProToolsKit/Messaging/Color/BodyGetColorPalette.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value BodyGetColorPalette::encode() const {
  return platform::KeyedEncoder().encode("color_palette_target", color_palette_target).value();
}

}  // namespace varda::protools
