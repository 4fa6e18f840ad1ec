// ChannelLayout: how a lane's height is shared among its stacked channel rows; the waveform views
// lay out a multichannel clip's rows by it.
#pragma once

#include <cstdint>

namespace orvin::editor::ChannelLayout {

struct Row {
  double top = 0;
  double height = 0;

  friend bool operator==(const Row&, const Row&) = default;
};

// Row `channel` (from 0) of `count` rows filling `totalHeight` with `spacing` between rows. Rows of
// a negative (or NaN) height get height 0; a count of zero or less gives (0, 0).
Row lane(std::int64_t channel, std::int64_t count, double totalHeight, double spacing);

}  // namespace orvin::editor::ChannelLayout
