// ReorderDrag: a track header dragged across rows, as the gutter holds it: the row it left and the
// row it points at now. The header at `target` shows the drop indicator, only while the target
// differs from the source. A plain value.
#pragma once

#include <cstdint>

namespace orvin::editor {

struct ReorderDrag {
  std::int64_t source = 0;
  std::int64_t target = 0;

  bool showsDropTarget() const { return target != source; }
  friend bool operator==(const ReorderDrag&, const ReorderDrag&) = default;
};

}  // namespace orvin::editor
