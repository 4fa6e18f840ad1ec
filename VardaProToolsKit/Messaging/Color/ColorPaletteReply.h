// ColorPaletteReply: the body of PTSL's reply to GetColorPalette, the palette's colour entries.
// Read only, never written; it lives only until the palette query has taken its list out.
//
// A plain value; copy it on any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Decoder.h"

namespace varda::protools {

struct ColorPaletteReply {
  // The entries in Pro Tools' order, each text as Pro Tools sent it; absent when the key is
  // missing or null.
  std::optional<std::vector<std::string>> color_list;

  // Reads "color_list" and ignores every other member. Fails with the decoder's error when the
  // reply is not an object or the key holds anything but an array of texts.
  static ColorPaletteReply decode(const platform::Decoder& decoder);
};

}  // namespace varda::protools
