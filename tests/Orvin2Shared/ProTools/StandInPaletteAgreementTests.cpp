// The workstation stand-in paints its Color Palette window from a palette of its own
// (SessionDocument::defaultPalette), while the helper and the panel find cells with the shared
// colour map. A test that clicks "the cell of this colour" is only meaningful while the two agree
// colour for colour and place for place, so they are compared here.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Orvin2Shared/ProTools/ProToolsColorMap.h"
#include "Orvin2Shared/ProTools/ProToolsPalette.h"
#include "StandIns/ProTools/SessionDocument.h"

namespace orvin2 {
namespace {

TEST(StandInPaletteAgreementTest, TheStandInShowsTheSixtyNineDefaultColoursInTheirPlaces) {
  const std::vector<std::uint32_t> standIn = standin::SessionDocument::defaultPalette();
  const ProToolsColorMap::Rows& rows = ProToolsColorMap::paletteRows();
  ASSERT_EQ(standIn.size(), static_cast<std::size_t>(ProToolsColorMap::kRows * ProToolsColorMap::kColumns));
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(ProToolsColorMap::kRows));
  for (std::size_t row = 0; row < rows.size(); ++row) {
    ASSERT_EQ(rows[row].size(), static_cast<std::size_t>(ProToolsColorMap::kColumns));
    for (std::size_t column = 0; column < rows[row].size(); ++column) {
      const std::string cell = std::to_string(row + 1) + "_" + std::to_string(column + 1);
      const std::uint32_t shown = standIn[row * rows[row].size() + column];
      EXPECT_EQ(shown, rows[row][column]) << "cell " << cell;
      EXPECT_EQ(ProToolsColorMap::nameByArgb().count(shown) ? ProToolsColorMap::nameByArgb().at(shown) : "(none)", cell);
    }
  }
  // Read as a configured palette, the stand-in's list cuts into the same grid as the built-in one.
  EXPECT_EQ(ProToolsPalette::rows(standIn), rows);
  EXPECT_EQ(ProToolsPalette::columnCount(standIn), ProToolsPalette::columnCount(ProToolsPalette::Palette{}));
}

}  // namespace
}  // namespace orvin2
