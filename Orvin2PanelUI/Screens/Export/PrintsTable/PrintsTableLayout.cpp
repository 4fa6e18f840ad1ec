/*
 * Chooses the table's columns by walking a priority list of width costs until one no longer fits.
 * The caller passes back the last result as `previous`, which is the only memory behind the
 * hysteresis.
 */
#include "Orvin2PanelUI/Screens/Export/PrintsTable/PrintsTableLayout.h"

#include <array>

namespace orvin2 {

namespace {

struct Rung {
  double cost;
  bool PrintsTableLayout::RowColumns::*flag;
};

// The two bases differ by 202, the range rung's cost, so the audio format has the same threshold,
// 1053, with or without ranged prints.
constexpr double kBaseRanged = 541;
constexpr double kBaseUnranged = 339;

}  // namespace

PrintsTableLayout::RowColumns PrintsTableLayout::columns(double contentWidth, bool hasAnyRange,
                                                         const RowColumns& previous) {
  RowColumns result;
  result.showsRangeAlways = hasAnyRange;
  constexpr std::array<Rung, 5> rungs{{
      {156, &RowColumns::showsSourceMenu},
      {162, &RowColumns::showsFormatWords},
      {70, &RowColumns::pinsName},
      {202, &RowColumns::showsRangeAlways},
      {124, &RowColumns::showsAudioFormat},
  }};
  double threshold = hasAnyRange ? kBaseRanged : kBaseUnranged;
  for (const Rung& rung : rungs) {
    // With a ranged print the range column is always shown and already counted in the base.
    if (hasAnyRange && rung.flag == &RowColumns::showsRangeAlways) continue;
    threshold += rung.cost;
    // With no print ranged, the source menu's threshold is 339 + 156 = 495: it appears at 515 and
    // stays down to 495.
    const double needed = previous.*rung.flag ? threshold : threshold + kHysteresis;
    if (contentWidth < needed) break;
    result.*rung.flag = true;
  }
  return result;
}

PrintsTableLayout::RowColumns PrintsTableLayout::columnsForListWidth(double listWidth, bool hasAnyRange,
                                                                     const RowColumns& previous) {
  return columns(listWidth - kListChrome, hasAnyRange, previous);
}

}  // namespace orvin2
