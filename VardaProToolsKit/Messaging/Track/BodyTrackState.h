// BodyTrackState: the one body of SetTrackSoloState, SetTrackMuteState and SetTrackOpenState,
// turning a state on or off for the named tracks; the command says which state.
//
// Written only, never read; the names are written in the caller's order, duplicates and an empty
// list included. A plain value; copy it on any thread.
#pragma once

#include <string>
#include <vector>

#include "Platform/Coding/Value.h"

namespace varda::protools {

struct BodyTrackState {
  std::vector<std::string> track_names;
  // The new state: solo on, mute on or open, by command.
  bool enabled = false;

  // {"track_names":[…],"enabled":…}
  platform::Value encode() const;
};

}  // namespace varda::protools
