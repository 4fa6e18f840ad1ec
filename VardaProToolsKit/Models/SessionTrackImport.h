// SessionTrackImport: one track of the open session's arrangement: its name and the clips placed
// on it, in the order Pro Tools lists them.
//
// Made by the session-info text parser, refined by the arrangement refiner and handed by the
// session-info repository to whoever needs the arrangement. Lives in memory only.
//
// A plain value: built with all fields at once, copied freely, never changed in place; compare and
// copy it on any thread.
#pragma once

#include <string>
#include <vector>

#include "VardaProToolsKit/Models/SessionClipImport.h"

namespace varda::protools {

struct SessionTrackImport {
  // The track's name as Pro Tools shows it.
  std::string name;
  std::vector<SessionClipImport> clips;

  // Equal when the names are equal and the clip lists are equal element by element.
  friend bool operator==(const SessionTrackImport&, const SessionTrackImport&) = default;
};

}  // namespace varda::protools
