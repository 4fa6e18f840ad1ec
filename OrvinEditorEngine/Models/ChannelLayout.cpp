/*
 * Splits a lane's height into equal rows: two rows in 100 with spacing 4 are 48 high, the second
 * starting at 52.
 */
#include "OrvinEditorEngine/Models/ChannelLayout.h"

namespace orvin::editor::ChannelLayout {

Row lane(std::int64_t channel, std::int64_t count, double totalHeight, double spacing) {
  if (count <= 0) return {};
  double height = (totalHeight - static_cast<double>(count - 1) * spacing) / static_cast<double>(count);
  // Written as a negation so that NaN becomes 0 too.
  if (!(height >= 0)) height = 0;
  return {(height + spacing) * static_cast<double>(channel), height};
}

}  // namespace orvin::editor::ChannelLayout
