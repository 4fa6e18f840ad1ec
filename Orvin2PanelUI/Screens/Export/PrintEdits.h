// PrintEdits: the in-place changes the prints list makes to a print without the editor (rename,
// solo/mute, one file per track), each a pure function returning the changed copy (same id) or
// nothing to change, and freePrintName, the rule that keeps a new print's name unique.
//
// The export screen model hands each changed copy to its bucket replacement; the editor's save and
// the print shortcuts name new prints with freePrintName. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/Print.h"

namespace orvin2 {

// The name trimmed of white space and line breaks; nothing when that is the print's name exactly.
// No uniqueness rule; an empty name makes the print unnamed.
std::optional<Print> renaming(const Print& print, std::string_view name);
// The other mode: mute drops individual tracks and the solo flag; solo sets the solo flag.
Print togglingMode(const Print& print);
// Individual tracks inverted; nothing for a mute print.
std::optional<Print> togglingIndividualTracks(const Print& print);
// `name`, or the first of name_1, name_2, ... whose lower-cased form no print's stored name has.
// An empty name stays empty.
std::string freePrintName(const std::string& name, const std::vector<Print>& prints);

}  // namespace orvin2
