// ExportNameRules: the two name comparisons the export screen's rules share: structure (folders,
// categories, session rows) is matched on lower-cased names, full Unicode lower-casing with no
// locale; and which track kinds count as folders.
#pragma once

#include <string>
#include <string_view>

#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

// `text` lower-cased by Unicode's full default mapping, whatever the process's locale.
std::string exportLowered(std::string_view text);

// Basic and routing folders are folders; every other track kind is a plain track.
bool isFolderTrack(const varda::protools::Track& track);

}  // namespace orvin2
