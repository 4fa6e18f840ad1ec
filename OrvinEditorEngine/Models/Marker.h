// Marker: a named point on the editor's timeline. Markers the engine adds start without a name.
// A plain value.
#pragma once

#include <string>

#include "Platform/Uuid/Uuid.h"

namespace orvin::editor {

struct Marker {
  platform::Uuid id;
  double time = 0;
  std::string name;

  friend bool operator==(const Marker&, const Marker&) = default;
};

}  // namespace orvin::editor
