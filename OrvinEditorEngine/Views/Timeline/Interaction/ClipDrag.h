// ClipDrag: a clip body drag that may cross lanes, as the lanes content holds it while the clip is
// moved: the clip, the lane it left and the lane it would land in if released now. The lanes draw
// the drop highlight from it (only while the target differs from the source) and commit the move
// on release. A plain value.
#pragma once

#include <cstdint>

#include "Platform/Uuid/Uuid.h"

namespace orvin::editor {

struct ClipDrag {
  platform::Uuid clipID;
  std::int64_t sourceLane = 0;
  std::int64_t targetLane = 0;

  bool showsDropTarget() const { return targetLane != sourceLane; }
  friend bool operator==(const ClipDrag&, const ClipDrag&) = default;
};

}  // namespace orvin::editor
