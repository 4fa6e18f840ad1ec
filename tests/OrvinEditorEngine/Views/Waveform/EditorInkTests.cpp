/*
 * Pins the editor's ink colours to exact values for the dark and the light appearance. Fixed
 * neutrals are compared as InkColor components, while colours to be made legible go in and come
 * out as packed RGB integers, so a change of a single rounding step fails here. The appearance is
 * an argument everywhere except in the last test, which covers the one piece of shared state: a
 * scope object sets it and its end puts the previous value back.
 */
#include "OrvinEditorEngine/Views/EditorInk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace orvin::editor {
namespace {

using EditorInk::GridRung;
namespace Target = EditorInk::ContrastTarget;

TEST(EditorInkTests, neutralsAreInkAtTheirAlphas) {
  struct Row {
    GridRung rung;
    double alpha;
  };
  for (const Row& row : {Row{GridRung::bar, 0.11}, Row{GridRung::beat, 0.055}, Row{GridRung::subdivision, 0.03}}) {
    EXPECT_EQ(EditorInk::grid(row.rung, true), (InkColor{1, 1, 1, row.alpha}));
    EXPECT_EQ(EditorInk::grid(row.rung, false), (InkColor{0, 0, 0, row.alpha}));
  }
  EXPECT_EQ(EditorInk::hairline(true), (InkColor{1, 1, 1, 0.10}));
  EXPECT_EQ(EditorInk::hairline(false), (InkColor{0, 0, 0, 0.12}));
  EXPECT_EQ(EditorInk::laneBand(false), (InkColor{0, 0, 0, 0.02}));
  EXPECT_EQ(EditorInk::surface(true), (InkColor{0.118, 0.118, 0.122, 1}));
}

// Components must be 0…255, as nothing is masked: rgb(51, 102, 204) is 0x3366CC.
std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return (r << 16) | (g << 8) | b; }

TEST(EditorInkTests, legibleColoursReachTheTargetWithTheirHue) {
  struct Row {
    std::uint32_t input;
    bool dark;
    double target;
    std::uint32_t expected;
  };
  // One factor for all three components keeps the hue: about 2.925 takes 32 to 94 and 64 to 187.
  // Black stays black under any factor, so it is mixed instead.
  const Row rows[] = {
      {rgb(0, 0, 0), true, Target::graphic, rgb(104, 104, 104)},      // mixed towards white
      {rgb(0, 0, 0), true, Target::text, rgb(133, 133, 133)},
      {rgb(51, 102, 204), true, Target::text, rgb(63, 127, 254)},      // scaled up, blue just under 255
      {rgb(32, 32, 64), true, Target::graphic, rgb(94, 94, 187)},      // least passing scale
      {rgb(255, 255, 0), false, Target::graphic, rgb(154, 154, 0)},    // darkened by scaling
      {rgb(255, 255, 255), false, Target::text, rgb(119, 119, 119)},
      {rgb(128, 128, 128), false, Target::text, rgb(119, 119, 119)},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(EditorInk::legible(row.input, row.dark, row.target), row.expected)
        << std::hex << row.input << " dark " << row.dark << " target " << row.target;
  }
}

TEST(EditorInkTests, aPassingColourComesBackBitForBitTopByteIncluded) {
  const std::uint32_t blue = 0xAB000000U | rgb(74, 144, 226);
  EXPECT_EQ(EditorInk::legible(blue, true, Target::graphic), blue);
  EXPECT_EQ(EditorInk::legible(blue, false, Target::graphic), blue);
  // Black misses the graphic target on dark above, yet a NaN target must return it unchanged.
  EXPECT_EQ(EditorInk::legible(0xFF000000U, true, std::numeric_limits<double>::quiet_NaN()), 0xFF000000U);
}

TEST(EditorInkTests, contrastSpansOneToTwentyOne) {
  // The dark surface is a dark grey, so white stays below the 21 that pure black would give.
  EXPECT_NEAR(EditorInk::contrast(rgb(255, 255, 255), true), 16.64, 0.01);
  EXPECT_DOUBLE_EQ(EditorInk::contrast(rgb(0, 0, 0), false), 21.0);
  EXPECT_DOUBLE_EQ(EditorInk::contrast(rgb(255, 255, 255), false), 1.0);
}

TEST(EditorInkTests, theDrawingAppearanceIsPerScopeAndLightWithoutOne) {
  EXPECT_FALSE(EditorInk::isDarkDrawingAppearance());
  {
    EditorInk::ScopedDrawingAppearance dark(true);
    EXPECT_TRUE(EditorInk::isDarkDrawingAppearance());
    {
      EditorInk::ScopedDrawingAppearance light(false);
      EXPECT_FALSE(EditorInk::isDarkDrawingAppearance());
    }
    // The inner scope restores the outer one's value, not the light default.
    EXPECT_TRUE(EditorInk::isDarkDrawingAppearance());
  }
  EXPECT_FALSE(EditorInk::isDarkDrawingAppearance());
}

}  // namespace
}  // namespace orvin::editor
