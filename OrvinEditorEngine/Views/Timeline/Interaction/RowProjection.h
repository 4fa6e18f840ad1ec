// RowProjection: the row a vertical drag over rows points at, shared by the lanes (a clip moved to
// another lane), the gutter and the track header (a track reordered): the source row plus the
// translation in rows, rounded half away from zero and clamped to the first and last row.
//
// A translation or row height that is not finite, or a row height that is not positive, points at
// the source row; with no rows at all the result is 0. Pure; any thread.
#pragma once

#include <cstdint>

namespace orvin::editor {

std::int64_t projectedRow(std::int64_t sourceRow, double translationY, double rowHeight, std::int64_t rowCount);

}  // namespace orvin::editor
