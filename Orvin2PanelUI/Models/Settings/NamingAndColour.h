// NamingAndColour: how imported tracks are named and coloured: the classifier's name or the file's
// own (RenameMode), the letter case applied to classifier names (NamingStyle), and the colouring
// (ColourStyle).
//
// Held by ImportDefaults under "naming". The panel's track naming applies the first two; the import
// screen's model copies the colour style into every import job.
//
// Read strictly: all three keys are required and must hold a raw value of their enumeration, else
// the reading fails with the coder's error (and with it the import settings that hold it). Nothing
// is repaired at this level. A plain value.
#pragma once

#include "Orvin2PanelUI/Models/Settings/Enums/RenameMode.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct NamingAndColour {
  RenameMode rename = RenameMode::vardaRename;
  NamingStyle namingStyle = NamingStyle::titleCased;
  ColourStyle colourStyle = ColourStyle::colorPalette;

  static NamingAndColour decode(const platform::Decoder& decoder);
  // Always "rename", "namingStyle", "colourStyle".
  platform::Value encode() const;

  friend bool operator==(const NamingAndColour&, const NamingAndColour&) = default;
};

}  // namespace orvin2
