// BodyGetColorPalette: the body of GetColorPalette (Pro Tools 2025.10 and later), naming the
// palette to read; the client always reads the track palette.
//
// Written only, never read; the target goes out as its raw token for every Pro Tools version. The
// reply is ColorPaletteReply. A plain value; copy it on any thread.
#pragma once

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Color/Enums/PTSLColorPaletteTarget.h"

namespace varda::protools {

struct BodyGetColorPalette {
  PTSLColorPaletteTarget color_palette_target = PTSLColorPaletteTarget::tracks;

  // {"color_palette_target":…}
  platform::Value encode() const;
};

}  // namespace varda::protools
