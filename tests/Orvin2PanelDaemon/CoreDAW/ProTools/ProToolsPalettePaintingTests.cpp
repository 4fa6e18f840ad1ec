#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsPalettePainting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackColour.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/ProToolsColorMap.h"
#include "Platform/Logging/LogCapture.h"
#include "StandIns/ProTools/HostProfile.h"
#include "StandIns/ProTools/ScriptingHost.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::StandInDrivers;
using varda::protools::PTSLCommand;
using CellGroup = ProToolsPalettePainting::CellGroup;

// Row and column count from 1, so cell 2_5 is paletteRows()[1][4]. The indexes are not checked
// here, and a 0 would wrap to a huge std::size_t after the subtraction, so pass cells that the
// built-in map has.
std::uint32_t paintingCellColour(int row, int column) {
  return ProToolsColorMap::paletteRows()[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

PaletteCell paintingCell(int row, int column) { return PaletteCell{row, column, paintingCellColour(row, column)}; }

// Packs the channels as opaque ARGB: rgb(92, 92, 42) gives 0xFF5C5C2A. A channel has to lie within
// 0 to 255, since a larger value would spill into the channel above it.
std::uint32_t rgb(int r, int g, int b) {
  return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
         static_cast<std::uint32_t>(b);
}

// Groups are sorted by cell, while the names inside a group keep the order of the request: Kick
// stays ahead of Hat in 2_5, though Snare's 1_7 now comes before both.
TEST(PalettePaintingRules, OneClickPerCellInRowThenColumnOrder) {
  EXPECT_THAT(ProToolsPalettePainting::groupNamesByPaletteCell(
                  {{"Kick", paintingCell(2, 5)}, {"Snare", paintingCell(1, 7)}, {"Hat", paintingCell(2, 5)}}),
              ElementsAre(CellGroup{paintingCell(1, 7), {"Snare"}}, CellGroup{paintingCell(2, 5), {"Kick", "Hat"}}));
  // A cell is its place and its colour: one place under two colours is two clicks.
  EXPECT_THAT(ProToolsPalettePainting::groupNamesByPaletteCell(
                  {{"A", PaletteCell{1, 2, 0xFF000001}}, {"B", PaletteCell{1, 1, 0xFF000000}},
                   {"C", PaletteCell{1, 2, 0xFF000002}}}),
              ElementsAre(CellGroup{PaletteCell{1, 1, 0xFF000000}, {"B"}},
                          CellGroup{PaletteCell{1, 2, 0xFF000001}, {"A"}},
                          CellGroup{PaletteCell{1, 2, 0xFF000002}, {"C"}}));
}

// The limit is a squared RGB distance and is inclusive. From black, (50, 50, 0) gives 2500 + 2500
// = 5000 and passes, while (70, 10, 1) gives 4900 + 100 + 1 = 5001 and fails.
TEST(PalettePaintingRules, APaintedColourIsConfirmedWithin5000OfTheCellClicked) {
  struct Case {
    std::uint32_t readBack;
    bool confirmed;
  };
  const PaletteCell black{1, 1, rgb(0, 0, 0)};
  // The last case has alpha 0 and still matches the opaque black cell, so the alpha byte takes no
  // part in the distance.
  const std::vector<Case> cases = {
      {rgb(0, 0, 0), true}, {rgb(50, 50, 0), true}, {rgb(70, 10, 1), false}, {0x00000000, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProToolsPalettePainting::confirms(c.readBack, black), c.confirmed) << std::hex << c.readBack;
  }
}

// Two conditions must hold together: the read-back lies within 5000 of the none grey, and it is
// strictly nearer to that grey than to the palette cells. With an empty palette the second has
// nothing to fail on, so the distance alone decides.
TEST(PalettePaintingRules, AClearedColourIsNearTheNoneGreyAndNearerToItThanToEveryCell) {
  struct Case {
    std::string label;
    std::uint32_t readBack;
    ProToolsPalette::Palette cells;
    bool cleared;
  };
  // The distances fit a none grey of (42, 42, 42). (80, 80, 42) is 2888 from it, well inside the
  // limit, but 50 from the cell (85, 85, 42), so it counts as painted. (52, 42, 42) is 100 from
  // both, and a tie goes to the cell.
  const std::vector<Case> cases = {
      {"the grey itself", ProToolsPalette::kNoneGreyArgb, {}, true},
      {"5000 away, no cells", rgb(92, 92, 42), {}, true},
      {"5001 away, no cells", rgb(112, 52, 43), {}, false},
      {"nearer the grey than any cell", rgb(50, 42, 42), {rgb(255, 0, 0), rgb(90, 90, 90)}, true},
      {"nearer a cell than the grey", rgb(80, 80, 42), {rgb(85, 85, 42)}, false},
      {"as near a cell as the grey", rgb(52, 42, 42), {rgb(62, 42, 42)}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProToolsPalettePainting::readsAsCleared(c.readBack, c.cells), c.cleared) << c.label;
  }
}

TEST(PalettePaintingRules, WithoutAPaletteModelTheBuiltInMapGivesTheCell) {
  // The empty second argument stands for a missing palette model. A colour taken from the built-in
  // map then comes back as its own cell.
  EXPECT_EQ(ProToolsPalettePainting::cellFor(paintingCellColour(3, 23), {}), paintingCell(3, 23));
  // The system grey paints the cell nearest the none grey.
  EXPECT_EQ(ProToolsPalettePainting::cellFor(ProToolsPalette::kSystemGreyArgb, {}),
            ProToolsColorMap::nearestCell(ProToolsPalette::kNoneGreyArgb));
}

// --- On the workstation ---------------------------------------------------------------------------------

struct PaintingHost {
  // Goes into SCOPED_TRACE, so a failure inside a loop over the hosts tells which one it came
  // from.
  std::string label;
  // A function rather than a stored profile, so that a new profile is made for each workstation
  // built from it.
  std::function<standin::HostProfile()> profile;
};

// 2025.6 has no palette to read: the built-in map gives the cells. 2025.10's palette is read and
// stored first, as a run does, and the palette model gives them.
const std::vector<PaintingHost>& paintingHosts() {
  // Built on the first call and kept until the program ends, which is why a reference can be
  // returned. Tests that need one host take front(), the 2025.6.0 one, so the order matters.
  static const std::vector<PaintingHost> hosts = {{"2025.6.0", [] { return standin::HostProfile::v2025_6_0(); }},
                                                  {"2025.10.0", [] { return standin::HostProfile::v2025_10_0(); }}};
  return hosts;
}

// Builds a connected workstation whose session holds just the named tracks. They start in the
// first palette colour, so an untouched track can be told from a painted one as long as a test
// paints with other cells. Names given in selected start out selected.
std::unique_ptr<StandInDrivers> paintingWorkstation(const std::vector<std::string>& tracks, const PaintingHost& host,
                                                    const std::vector<std::string>& selected = {}) {
  auto drivers = std::make_unique<StandInDrivers>(
      nlohmann::json::object(),
      [&](standin::SessionDocument& session) {
        session.tracks.clear();
        session.clips.clear();
        for (const std::string& name : tracks) {
          standin::StandInTrack track{
              .id = "id-" + name, .name = name, .colorIndex = 1, .color = session.palette.front()};
          track.selected = std::find(selected.begin(), selected.end(), name) != selected.end();
          session.tracks.push_back(track);
        }
        // The None test needs a timeline range that is not already empty, because it checks that
        // both ends come back as 0.
        session.selection.in = 48000;
        session.selection.out = 96000;
      },
      [&](standin::StandInOptions& options) { options.profile = host.profile(); });
  drivers->client->connect("Varda!", "Orvin");
  // Reads the palette here, before a test injects errors or starts its log capture, so that the
  // setup neither uses up an injected error nor adds messages.
  drivers->run([&] { ProToolsTrackColour(drivers->jobContext()).paletteBestEffort(); });
  return drivers;
}

std::vector<std::uint32_t> paintingColours(const StandInDrivers& drivers) {
  std::vector<std::uint32_t> colours;
  for (const auto& track : drivers.session().tracks) colours.push_back(track.color);
  return colours;
}

// The cells the window operations were asked to click, in order.
std::vector<std::string> paintingClicks(const platform::LogCapture& log) {
  std::vector<std::string> clicks;
  const std::string prefix = "colorSelection: cell ";
  for (const std::string& message : log.messages()) {
    if (!message.starts_with(prefix)) continue;
    // Takes the text between the prefix and the next space: "colorSelection: cell 2_5 ..." gives
    // "2_5". If no space follows, find returns npos and substr stops at the end of the message.
    clicks.push_back(message.substr(prefix.size(), message.find(' ', prefix.size()) - prefix.size()));
  }
  return clicks;
}

// Bass is in the session but not in the request, so its unchanged colour shows that the clicks
// reach the requested tracks alone. Kick and Hat share a cell, so three items need two clicks, in
// cell order rather than request order.
TEST(PalettePaintingOnTheWorkstation, PaintsEachCellOnceAndConfirmsEveryTrackByItsReadBack) {
  for (const PaintingHost& host : paintingHosts()) {
    SCOPED_TRACE(host.label);
    auto drivers = paintingWorkstation({"Kick", "Snare", "Hat", "Bass"}, host);
    const platform::LogCapture log({.subsystem = std::string(Log::kSubsystem), .category = "automation"});
    const ProToolsPalettePainting painting(drivers->jobContext());
    // This overload returns the names it could not confirm, so an empty result means success.
    const auto unconfirmed = drivers->run([&] {
      return painting.paintViaPalette(
          {{"Kick", paintingCellColour(2, 5)}, {"Snare", paintingCellColour(1, 7)}, {"Hat", paintingCellColour(2, 5)}});
    });
    EXPECT_THAT(unconfirmed, IsEmpty());
    EXPECT_THAT(paintingClicks(log), ElementsAre("1_7", "2_5"));
    const std::uint32_t untouched = drivers->session().palette.front();
    EXPECT_THAT(paintingColours(*drivers), ElementsAre(paintingCellColour(2, 5), paintingCellColour(1, 7),
                                                       paintingCellColour(2, 5), untouched));
  }
}

// The second attempt covers just the tracks still open. Kick and Snare start selected, are painted
// by the first click and drop out once read back, which is why the log goes from "1 of 3" to "1 of
// 1". After two clicks Ghost is given up.
TEST(PalettePaintingOnTheWorkstation, ClicksACellOnceMoreForTheTracksNotYetConfirmedAndThenReportsThem) {
  // "Ghost" is not in the session, so selecting it fails and the click paints what is selected.
  auto drivers = paintingWorkstation({"Kick", "Snare"}, paintingHosts().front(), {"Kick", "Snare"});
  const platform::LogCapture log({.subsystem = std::string(Log::kSubsystem), .category = "automation"});
  const ProToolsPalettePainting painting(drivers->jobContext());
  const PaletteCell cell = paintingCell(2, 5);
  // The overload with one cell returns the confirmed names, the reverse of the overload that takes
  // items, so the two results must not be mixed up.
  const auto confirmed = drivers->run([&] { return painting.paintViaPalette({"Kick", "Ghost", "Snare"}, cell); });
  EXPECT_EQ(confirmed, (std::set<std::string>{"Kick", "Snare"}));
  EXPECT_THAT(paintingClicks(log), ElementsAre("2_5", "2_5"));
  EXPECT_THAT(log.messages(),
              testing::Contains("paintViaPalette: cell 2_5 — 1 of 3 unconfirmed after attempt 1 [Ghost]"));
  EXPECT_THAT(log.messages(),
              testing::Contains("paintViaPalette: cell 2_5 — 1 of 1 unconfirmed after attempt 2 [Ghost]"));
}

// Without a track list there is no read-back, so a click that may well have painted still counts
// as unconfirmed and is repeated once.
TEST(PalettePaintingOnTheWorkstation, AnUnreadableTrackListClicksEachCellTwiceAndReportsAllItsTracks) {
  auto drivers = paintingWorkstation({"Kick", "Snare"}, paintingHosts().front());
  // The error lasts for two requests, enough to spoil the read-back after both clicks.
  drivers->standIn->injectError(PTSLCommand::getTrackList,
                                standin::ScriptingHost::errorPayload("PT_HostIsBusy", "busy"), 2);
  const platform::LogCapture log({.subsystem = std::string(Log::kSubsystem), .category = "automation"});
  const ProToolsPalettePainting painting(drivers->jobContext());
  const auto unconfirmed = drivers->run([&] {
    return painting.paintViaPalette({{"Kick", paintingCellColour(1, 3)}, {"Snare", paintingCellColour(1, 3)}});
  });
  EXPECT_THAT(unconfirmed, ElementsAre("Kick", "Snare"));
  EXPECT_THAT(paintingClicks(log), ElementsAre("1_3", "1_3"));
}

// Snare starts selected but is not named, so it has to keep its colour: the named tracks replace
// the old selection instead of adding to it.
TEST(PalettePaintingOnTheWorkstation, NoneCollapsesTheTimelineSelectionClearsTheNamedTracksAndConfirmsThem) {
  for (const PaintingHost& host : paintingHosts()) {
    SCOPED_TRACE(host.label);
    auto drivers = paintingWorkstation({"Kick", "Snare", "Hat"}, host, {"Snare"});
    const ProToolsPalettePainting painting(drivers->jobContext());
    EXPECT_THAT(drivers->run([&] { return painting.paintNoneViaPalette({"Kick", "Hat"}); }), IsEmpty());
    const std::uint32_t untouched = drivers->session().palette.front();
    EXPECT_THAT(paintingColours(*drivers),
                ElementsAre(ProToolsPalette::kNoneGreyArgb, untouched, ProToolsPalette::kNoneGreyArgb));
    // The timeline selection is collapsed first, so that the press clears the tracks, not clips.
    EXPECT_EQ(drivers->session().selection.in, 0);
    EXPECT_EQ(drivers->session().selection.out, 0);
  }
}

// The click paints whatever is selected at that moment. If the gate were released between
// selecting and clicking, other work could change the selection and the wrong tracks would be
// painted.
TEST(PalettePaintingOnTheWorkstation, TheTracksAreSelectedUnderTheSameHoldAsTheClickThatPaintsThem) {
  auto drivers = paintingWorkstation({"Kick", "Snare"}, paintingHosts().front());
  const ProToolsPalettePainting painting(drivers->jobContext());
  // The result has an entry per matching request, so a single true says both that one selection
  // was sent and that the gate was held for it.
  EXPECT_THAT(drivers->gateHeldDuring(PTSLCommand::selectTracksByName,
                             [&] { return painting.paintViaPalette({"Kick"}, paintingCell(2, 5)); }),
              ElementsAre(true));
  EXPECT_THAT(drivers->gateHeldDuring(PTSLCommand::selectTracksByName,
                             [&] { return painting.paintNoneViaPalette({"Snare"}); }),
              ElementsAre(true));
  EXPECT_EQ(drivers->session().tracks[0].color, paintingCellColour(2, 5));
  EXPECT_EQ(drivers->session().tracks[1].color, ProToolsPalette::kNoneGreyArgb);
}

// Kick starts selected, so a stray click would have something to paint. The empty logs and the
// zero elapsed time show that both calls return before doing any work on the workstation.
TEST(PalettePaintingOnTheWorkstation, AnEmptyRequestTouchesNothing) {
  auto drivers = paintingWorkstation({"Kick"}, paintingHosts().front(), {"Kick"});
  const platform::LogCapture log({.subsystem = std::string(Log::kSubsystem), .category = "automation"});
  const ProToolsPalettePainting painting(drivers->jobContext());
  const std::vector<ProToolsPalettePainting::PaintItem> nothing;
  EXPECT_THAT(drivers->run([&] { return painting.paintViaPalette(nothing); }), IsEmpty());
  EXPECT_THAT(drivers->run([&] { return painting.paintNoneViaPalette({}); }), IsEmpty());
  EXPECT_THAT(log.messages(), IsEmpty());
  EXPECT_THAT(drivers->workstation().accessibilityLog(), IsEmpty());
  EXPECT_EQ(drivers->elapsedMs(), 0);
}

}  // namespace
}  // namespace orvin2
