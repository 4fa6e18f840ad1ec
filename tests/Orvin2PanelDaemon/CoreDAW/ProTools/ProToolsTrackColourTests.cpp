#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackColour.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/ProToolsColorMap.h"
#include "Platform/Logging/LogCapture.h"
#include "StandIns/ProTools/HostProfile.h"
#include "StandIns/ProTools/ScriptingHost.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testsupport::StandInDrivers;
using varda::protools::PTSLCommand;
using Rgb = ProToolsTrackColour::Rgb;
using ColourGroup = ProToolsTrackColour::ColourGroup;

// The text is read as one hex number after at most one '#', and its low 24 bits give the colour.
// "FFFF8800" thus loses its leading alpha byte, and "#F90" is 0x000F90, so 0, 15, 144, not the
// doubled digits of a web colour. Nine digits, a sign, a space or a second '#' make it unreadable.
TEST(TrackColourRules, ReadsRedGreenAndBlueOfAHexText) {
  struct Case {
    std::string text;
    std::optional<Rgb> rgb;
  };
  const std::vector<Case> cases = {
      {"#FF8800", Rgb{255, 136, 0}}, {"ff8800", Rgb{255, 136, 0}}, {"FFFF8800", Rgb{255, 136, 0}},
      {"#80102030", Rgb{16, 32, 48}}, {"#F90", Rgb{0, 15, 144}},   {"", std::nullopt},
      {"#", std::nullopt},            {"#GG0000", std::nullopt},     {"##FF8800", std::nullopt},
      {"FF 8800", std::nullopt},      {"1FF880000", std::nullopt},   {"-FF8800", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ProToolsTrackColour::rgbComponents(c.text), c.rgb) << c.text;
}

TEST(TrackColourRules, TheNearestReadableEntryGivesItsPositionFromOne) {
  struct Case {
    std::string label;
    std::uint32_t argb;
    std::vector<std::string> palette;
    std::optional<std::int64_t> index;
  };
  // The expected index is the entry's place in the list as given. An unreadable "zz" still takes
  // place 1, so the match after it is 2; skipping it in the count would colour tracks wrongly. In
  // the tie both dark entries are 16 away from black in one channel, and the first wins. The
  // system grey is an exception to nearness: its exact match in third place is passed over for
  // #2B2B2B.
  const std::vector<Case> cases = {
      {"third nearest", 0xFF0000F0, {"#FF0000", "#00FF00", "#0000FF"}, 3},
      {"tie: the earlier entry", 0xFF000000, {"#000010", "#100000", "#FFFFFF"}, 1},
      {"unreadable entries keep their place", 0xFF0000FF, {"zz", "#0000FF"}, 2},
      {"alpha plays no part", 0x00FF0000, {"#00FF00", "80FF0000"}, 2},
      {"the system grey goes to the none grey", 0xFF8E8E93, {"#FF0000", "#2B2B2B", "#8E8E93"}, 2},
      {"only unreadable entries", 0xFF0000FF, {"zz", "#"}, std::nullopt},
      {"empty palette", 0xFF0000FF, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProToolsTrackColour::nearestColorIndex(c.argb, c.palette, {}), c.index) << c.label;
  }
}

TEST(TrackColourRules, APanelColourGoesToTheColourThePaletteModelPutsInItsPlace) {
  // The default palette's first cell, with the model holding another colour in that place.
  ProToolsPalette::Palette model;
  // The rows are laid end to end, so a model cell is found by the same position as the panel's
  // cell; index 0 is the first cell of the first row.
  for (const auto& row : ProToolsColorMap::paletteRows()) model.insert(model.end(), row.begin(), row.end());
  model[0] = 0xFF123456;
  const std::vector<std::string> palette = {"#123456", "#2D2FF3"};
  // With an empty model the panel colour itself is looked up and lands on the second entry. With
  // the model below, the colour at the same position, 0x123456, is looked up instead and matches
  // the first.
  EXPECT_EQ(ProToolsTrackColour::nearestColorIndex(ProToolsColorMap::kFirstCellArgb, palette, {}), 2);
  EXPECT_EQ(ProToolsTrackColour::nearestColorIndex(ProToolsColorMap::kFirstCellArgb, palette, model), 1);
}

TEST(TrackColourRules, GroupsNamesByIndexInAscendingOrderKeepingTheirOrder) {
  EXPECT_THAT(ProToolsTrackColour::groupNamesByColorIndex({{"Kick", 5}, {"Snare", 2}, {"Hat", 5}}),
              ElementsAre(ColourGroup{2, {"Snare"}}, ColourGroup{5, {"Kick", "Hat"}}));
  // The index for no colour sorts like any other number, so its group comes before the positive
  // ones although it was named last.
  EXPECT_THAT(ProToolsTrackColour::groupNamesByColorIndex({{"Pad", 3}, {"Vox", -1}}),
              ElementsAre(ColourGroup{-1, {"Vox"}}, ColourGroup{3, {"Pad"}}));
  EXPECT_THAT(ProToolsTrackColour::groupNamesByColorIndex({}), IsEmpty());
}

// --- On the workstation: a host of 2025.10 colours by index -------------------------------------------

std::unique_ptr<StandInDrivers> colourWorkstation(const std::vector<std::string>& tracks,
                                                  standin::HostProfile profile) {
  // Every track starts with index 1 and the palette's first colour, so a test can tell a coloured
  // track from an untouched one. The callbacks refer to this function's parameters and must not be
  // run after it returns.
  auto drivers = std::make_unique<StandInDrivers>(
      nlohmann::json::object(),
      [&](standin::SessionDocument& session) {
        session.tracks.clear();
        session.clips.clear();
        for (const std::string& name : tracks) {
          session.tracks.push_back(standin::StandInTrack{.id = "id-" + name, .name = name, .colorIndex = 1,
                                                         .color = session.palette.front()});
        }
      },
      [&](standin::StandInOptions& options) { options.profile = std::move(profile); });
  drivers->client->connect("Varda!", "Orvin");
  return drivers;
}

// Colours come in session track order, which is the order of the names given to colourWorkstation.
std::vector<std::uint32_t> colourSessionColours(const StandInDrivers& drivers) {
  std::vector<std::uint32_t> colours;
  for (const auto& track : drivers.session().tracks) colours.push_back(track.color);
  return colours;
}

TEST(TrackColourOnTheWorkstation, ThePaletteReadIsStoredAndOneRequestColoursEveryTrackOfAnIndex) {
  auto drivers = colourWorkstation({"Kick", "Snare", "Hat"}, standin::HostProfile::v2025_10_0());
  const ProToolsTrackColour colour(drivers->jobContext());
  const auto palette = drivers->run([&] { return colour.paletteBestEffort(); });
  // An assertion that ends the test, since the index expected further down relies on the full
  // palette of 69 cells.
  ASSERT_EQ(palette.size(), 69u);
  EXPECT_EQ(ProToolsPalette::cells(*drivers->defaults), drivers->session().palette);

  const std::uint32_t row2col5 = ProToolsColorMap::paletteRows()[1][4];
  const auto index = colour.nearestColorIndex(row2col5, palette);
  // Element [1][4] is the second row's fifth cell; with 23 cells in the row before it and counting
  // from one, that is 28, the number expected in the log line. The test stops here on a mismatch
  // because the index is dereferenced next.
  ASSERT_EQ(index, 23 + 5);
  const auto groups = ProToolsTrackColour::groupNamesByColorIndex({{"Kick", *index}, {"Hat", *index}});
  // Capturing starts after the palette read, so only messages from sending and verifying are seen.
  const platform::LogCapture log({.subsystem = std::string(Log::kSubsystem), .category = "automation"});
  // sendColourGroup returns the names it could not colour, so an empty list means success.
  EXPECT_THAT(drivers->run([&] { return colour.sendColourGroup(groups.front(), ProToolsTrackColour::kImportContext); }),
              IsEmpty());
  drivers->run([&] { colour.verifyColorIndex(groups, palette); });

  // Snare was in no group and keeps the first palette colour, which shows that the request touched
  // only the named tracks.
  EXPECT_THAT(colourSessionColours(*drivers), ElementsAre(row2col5, drivers->session().palette.front(), row2col5));
  EXPECT_THAT(log.messages(), Contains(HasSubstr(fmt::format("colour verify 'Kick': sent index 28, PT reports {:x}",
                                                             row2col5))));
}

TEST(TrackColourOnTheWorkstation, ARefusedIndexLeavesItsTracksAndAllTheirNamesAreReturned) {
  auto drivers = colourWorkstation({"Kick", "Snare"}, standin::HostProfile::v2025_10_0());
  const auto before = colourSessionColours(*drivers);
  drivers->standIn->injectError(PTSLCommand::setTrackColor,
                                standin::ScriptingHost::errorPayload("PT_ArgumentOutOfRange", "no"));
  const ProToolsTrackColour colour(drivers->jobContext());
  EXPECT_THAT(drivers->run([&] { return colour.sendColourGroup({7, {"Kick", "Snare"}}, "organize"); }),
              ElementsAre("Kick", "Snare"));
  EXPECT_EQ(colourSessionColours(*drivers), before);
  // A refusal of a real index is final: the names are handed back and the Color Palette window is
  // not opened as a second way.
  EXPECT_THAT(drivers->windowTitles(), testing::Not(Contains(HasSubstr("Color Palette"))));
}

TEST(TrackColourOnTheWorkstation, ARefusedNoneIsClearedThroughTheColorPaletteWindow) {
  auto drivers = colourWorkstation({"Kick", "Snare", "Hat"}, standin::HostProfile::v2025_10_0());
  drivers->standIn->injectError(PTSLCommand::setTrackColor,
                                standin::ScriptingHost::errorPayload("PT_InvalidParameter", "no None"));
  const ProToolsTrackColour colour(drivers->jobContext());
  // For -1 a refusal is not the end. The colour is cleared through the window instead, so no name
  // comes back as failed, and Snare between the two keeps its colour.
  EXPECT_THAT(drivers->run([&] { return colour.sendColourGroup({-1, {"Kick", "Hat"}}, "organize"); }), IsEmpty());
  const std::uint32_t first = drivers->session().palette.front();
  EXPECT_THAT(colourSessionColours(*drivers), ElementsAre(ProToolsPalette::kNoneGreyArgb, first,
                                                          ProToolsPalette::kNoneGreyArgb));
}

TEST(TrackColourOnTheWorkstation, AHostBefore2025_10HasNoPaletteToReadAndNothingIsStored) {
  auto drivers = colourWorkstation({"Kick"}, standin::HostProfile::v2025_6_0());
  const ProToolsTrackColour colour(drivers->jobContext());
  // An older host gives an empty palette instead of an exception, and the stored cells stay empty
  // too.
  EXPECT_THAT(drivers->run([&] { return colour.paletteBestEffort(); }), IsEmpty());
  EXPECT_THAT(ProToolsPalette::cells(*drivers->defaults), IsEmpty());
}

TEST(TrackColourOnTheWorkstation, TheReadBackLogsNothingWithoutATrackOfThatName) {
  auto drivers = colourWorkstation({"Kick"}, standin::HostProfile::v2025_10_0());
  const ProToolsTrackColour colour(drivers->jobContext());
  const platform::LogCapture log({.subsystem = std::string(Log::kSubsystem), .category = "automation"});
  // A name missing from the session and an empty list of groups are both quietly passed over;
  // neither may throw or log a read-back.
  drivers->run([&] { colour.verifyColorIndex({{3, {"Ghost"}}}, {"#FF0000"}); });
  drivers->run([&] { colour.verifyColorIndex({}, {"#FF0000"}); });
  EXPECT_THAT(log.messages(), testing::Not(Contains(HasSubstr("colour verify"))));
}

}  // namespace
}  // namespace orvin2
