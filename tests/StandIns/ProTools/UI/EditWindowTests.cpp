// The Edit window's track strips: titles by track type, the I/O section by type, geometry and
// scrolling, when strips are rebuilt, pan sliders, and the Edit-window keys; and the strips
// following what the scripting interface does to the session, an import that lands after its
// copying included.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

#include "UiHarness.h"
#include "tests/StandIns/ProTools/WavFiles.h"

namespace standin::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class EditWindowTest : public UiTest {
 protected:
  // The titles of the strips in the Edit window's track area, in order.
  std::vector<std::string> stripTitles() {
    std::vector<std::string> result;
    const auto edit = editWindow();
    if (!edit) return result;
    const auto scroll = find(*edit, 3, "AXScrollArea");
    if (!scroll) return result;
    for (const auto& strip : children(*scroll)) result.push_back(title(strip).value_or("?"));
    return result;
  }
  std::optional<Element> ioSection(const std::string& name) {
    const auto s = strip(name);
    if (!s) return std::nullopt;
    return find(*s, 5, [&](const Element& e) { return title(e) == "Audio IO"; });
  }
  // Roles (and identifiers for sliders) of the I/O section's children.
  std::vector<std::string> ioControls(const std::string& name) {
    std::vector<std::string> result;
    const auto io = ioSection(name);
    if (!io) return result;
    for (const auto& child : children(*io)) {
      const auto r = role(child).value_or("?");
      result.push_back(r == "AXSlider" ? text(child, "AXIdentifier").value_or("?") : r);
    }
    return result;
  }
};

TEST_F(EditWindowTest, StripsAreTitledByTrackTypeAndCarryTheirSections) {
  auto folderTrack = track("Drums", "TT_BasicFolder");
  auto member = track("Kick");
  member.parent = "Drums";
  auto hidden = track("Ghost");
  hidden.hidden = true;
  auto closed = track("Vox Group", "TT_RoutingFolder", "TF_Stereo");
  closed.open = false;
  auto inside = track("Lead");
  inside.parent = "Vox Group";
  start({folderTrack, member, track("Pad", "TT_Audio", "TF_Stereo"), track("FX", "TT_Aux", "TF_Stereo"),
         track("Group", "TT_Vca"), track("Keys", "TT_Midi"), track("Synth", "TT_Instrument", "TF_Stereo"),
         track("Master", "TT_Master", "TF_Stereo"), hidden, closed, inside});
  // Hidden tracks and the members of closed folders have no strip.
  EXPECT_THAT(stripTitles(),
              ElementsAre("Drums - Basic Folder Track ", "Kick - Audio Track ", "Pad - Audio Track ",
                          "FX - Aux Track ", "Group - VCA Track ", "Keys - MIDI Track ", "Synth - Instrument Track ",
                          "Master - Master Track ", "Vox Group - Routing Folder Track "));
  // Without the I/O view there is no "Audio IO" section at all.
  EXPECT_FALSE(ioSection("Kick"));
  ASSERT_EQ(pressMenu({"View", "Edit Window Views", "I/O"}), AxError::success);
  struct Case {
    const char* name;
    std::vector<std::string> controls;
  };
  const Case cases[] = {
      {"Kick", {"AXPopUpButton", "AXPopUpButton", "panl"}},
      {"Pad", {"AXPopUpButton", "AXPopUpButton", "panl", "panr"}},
      {"FX", {"AXPopUpButton", "AXPopUpButton", "panl", "panr"}},
      {"Vox Group", {"AXPopUpButton", "AXPopUpButton", "panl", "panr"}},
      {"Master", {"AXPopUpButton"}},
      {"Group", {}},
      {"Drums", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ioControls(c.name), c.controls) << c.name;

  // The pop-ups show the routing, input above output.
  const auto io = *ioSection("Pad");
  const auto popUps = children(io);
  EXPECT_EQ(text(popUps[0], "AXValue"), "In 1-2");
  EXPECT_EQ(text(popUps[1], "AXValue"), "Out 1-2");
  EXPECT_LT(centre(popUps[0])->y, centre(popUps[1])->y);
  // The name control is a direct child of the strip.
  const auto name = find(*strip("Pad"), 1, "AXPopUpButton", "Track name");
  ASSERT_TRUE(name);
  EXPECT_EQ(text(*name, "AXValue"), "Pad");
}

// The Tracks list beside the track area holds every track, hidden ones and the members of closed
// folders included; its toggle hides a shown track and shows a hidden one, which gets its strip back.
TEST_F(EditWindowTest, TheTracksListHoldsEveryTrackAndItsToggleShowsAndHidesIt) {
  auto closed = track("Stack", "TT_BasicFolder");
  closed.open = false;
  auto hiddenAux = track("Verb", "TT_Aux", "TF_Stereo");
  hiddenAux.hidden = true;
  hiddenAux.parent = "Stack";
  auto ghost = track("Ghost");
  ghost.hidden = true;
  start({track("Kick"), closed, hiddenAux, ghost});
  const auto list = find(*editWindow(), 2, [&](const Element& e) {
    return role(e) == "AXTable" && text(e, "AXDescription") == "Track List";
  });
  ASSERT_TRUE(list);
  // Each row: its name and whether its toggle shows the track.
  const auto rows = [&] {
    std::vector<std::string> result;
    for (const auto& row : children(*find(*editWindow(), 2, [&](const Element& e) { return role(e) == "AXTable"; }))) {
      EXPECT_EQ(role(row), "AXRow");
      const auto toggle = find(row, 1, "AXCheckBox", "Show/Hide");
      const auto name = find(row, 1, "AXStaticText");
      result.push_back(text(*name, "AXValue").value_or("?") + (number(*toggle, "AXValue") == 1 ? " shown" : " hidden"));
    }
    return result;
  };
  EXPECT_THAT(rows(), ElementsAre("Kick shown", "Stack shown", "Verb hidden", "Ghost hidden"));
  EXPECT_THAT(stripTitles(), ElementsAre("Kick - Audio Track ", "Stack - Basic Folder Track "));

  const auto toggleOf = [&](std::size_t index) { return *find(children(*list)[index], 1, "AXCheckBox", "Show/Hide"); };
  ASSERT_EQ(ax->perform(toggleOf(3), "AXPress"), AxError::success);
  ASSERT_EQ(ax->perform(toggleOf(0), "AXPress"), AxError::success);
  EXPECT_THAT(rows(), ElementsAre("Kick hidden", "Stack shown", "Verb hidden", "Ghost shown"));
  EXPECT_THAT(stripTitles(), ElementsAre("Stack - Basic Folder Track ", "Ghost - Audio Track "));
  EXPECT_TRUE(standIn->session()->track("Kick")->hidden);
  // A hidden track inside a closed folder is shown once the folder is open too.
  ASSERT_EQ(ax->perform(toggleOf(2), "AXPress"), AxError::success);
  EXPECT_THAT(stripTitles(), ElementsAre("Stack - Basic Folder Track ", "Ghost - Audio Track "));
  client->setTrackOpenState({"Stack"}, true);
  EXPECT_THAT(stripTitles(), ElementsAre("Stack - Basic Folder Track ", "Verb - Aux Track ", "Ghost - Audio Track "));
}

TEST_F(EditWindowTest, ViewTogglesAndTrackChangesRebuildTheStripsButScrollingOnlyMovesThem) {
  std::vector<StandInTrack> many;
  for (int i = 1; i <= 20; ++i) many.push_back(track("Track " + std::to_string(i)));
  start(many);
  const auto first = *strip("Track 1");
  const auto name = *find(first, 1, "AXPopUpButton", "Track name");
  // Strip 1 sits at the top of the track area, 150 points below the window's top edge.
  EXPECT_EQ(ax->copy(first, "AXPosition")->asPoint(), (platform::ax::Point{0, 175}));
  EXPECT_EQ(ax->copy(first, "AXSize")->asSize(), (platform::ax::Size{1440, 68}));
  EXPECT_EQ(ax->copy(name, "AXPosition")->asPoint(), (platform::ax::Point{8, 179}));

  // Scrolling to track 3 keeps the elements and moves their frames.
  ASSERT_EQ(pressMenu({"Track", "Scroll to Track\u2026"}), AxError::success);
  clock.advance(300ms);
  const auto dialog = window("Scroll To Track");
  ASSERT_TRUE(dialog);
  ASSERT_EQ(ax->set(*find(*dialog, 3, "AXTextField"), "AXValue", Value::fromString("Track 3")), AxError::success);
  ASSERT_EQ(ax->perform(*element(*dialog, "AXDefaultButton"), "AXPress"), AxError::success);
  EXPECT_EQ(role(first), "AXGroup");
  EXPECT_EQ(ax->copy(first, "AXPosition")->asPoint(), (platform::ax::Point{0, 175 - 2 * 68}));
  EXPECT_EQ(ax->copy(*strip("Track 3"), "AXPosition")->asPoint(), (platform::ax::Point{0, 175}));

  // A view toggle gives every strip a new id.
  ASSERT_EQ(pressMenu({"View", "Track Number"}), AxError::success);
  EXPECT_EQ(ax->copy(first, "AXRole").error(), AxError::invalidElement);
  EXPECT_EQ(ax->copy(name, "AXRole").error(), AxError::invalidElement);
  const auto numbered = *strip("Track 1");
  EXPECT_NE(numbered, first);
  EXPECT_EQ(text(children(numbered)[0], "AXValue"), "1");
  EXPECT_EQ(role(children(numbered)[1]), "AXPopUpButton");

  // A track created through the scripting interface has its strip at once; the others are rebuilt.
  client->createTracks(1, "Bass", varda::protools::PTSLTrackFormat::mono, varda::protools::PTSLNewTrackType::audio,
                       varda::protools::PTSLTrackTimebase::samples, varda::protools::PTSLTrackInsertionPoint::first,
                       std::nullopt);
  EXPECT_EQ(stripTitles().front(), "Bass - Audio Track ");
  EXPECT_EQ(ax->copy(numbered, "AXRole").error(), AxError::invalidElement);
  // Renamed through the scripting interface, the strip shows the new name.
  client->renameTargetTrack("Bass", "Sub");
  EXPECT_EQ(stripTitles().front(), "Sub - Audio Track ");

  // Scrolled to the last track, which then goes through the scripting interface: the track before
  // it moves to the top instead of every strip being scrolled away.
  standIn->editSession([](SessionDocument& s) { s.view.firstVisibleTrack = 20; });
  client->deleteTracks({"Track 20"});
  EXPECT_EQ(ax->copy(*strip("Track 19"), "AXPosition")->asPoint(), (platform::ax::Point{0, 175}));
}

TEST_F(EditWindowTest, AnImportInItsCopyingLeavesTheWindowsAnsweringAndItsTrackHasAStripOnceItLands) {
  start({track("Kick")});
  const auto tone = folder.path() / "tone.wav";
  standin::testing::writeWav(tone, 48000, 1, 4800, 0.25f);
  const auto gate = standIn->holdMediaTransfers();
  auto importTransport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>("127.0.0.1", standIn->port());
  auto importer = std::make_shared<varda::protools::GRPCPTSLClient>(
      "127.0.0.1", standIn->port(), importTransport, "ui-import", varda::protools::PTSLHeaderVersion::current);
  importer->connect("Varda!", "Orvin 2");
  std::future<std::vector<std::string>> importing;
  std::future<std::vector<std::string>> looking;
  // Opens the gate however the test ends, before the futures above are destroyed.
  const std::unique_ptr<CommandGate, void (*)(CommandGate*)> release(gate.get(), [](CommandGate* g) { g->release(); });
  importing = std::async(std::launch::async, [&] {
    return importer->importAudioAsTrack({tone}, varda::protools::PTSLAudioOperation::copy,
                                        varda::protools::PTSLMediaDestination::newTrack,
                                        varda::protools::PTSLMediaLocation::sessionStart, std::nullopt, std::nullopt);
  });
  ASSERT_TRUE(gate->waitUntilArrived(1, 1s));

  // The import waits in its copying; the windows read and change the session meanwhile.
  looking = std::async(std::launch::async, [&] {
    const auto error = pressMenu({"View", "Track Number"});
    EXPECT_EQ(error, AxError::success);
    return stripTitles();
  });
  ASSERT_EQ(looking.wait_for(1s), std::future_status::ready) << "the interface waited for the import's copying";
  EXPECT_THAT(looking.get(), ElementsAre("Kick - Audio Track "));
  EXPECT_EQ(importing.wait_for(0s), std::future_status::timeout);

  gate->release();
  EXPECT_THAT(importing.get(), IsEmpty());  // no notes: the file is at the session's rate
  // The import's merge moved the session on, so the strips are derived afresh: the new track has
  // its strip and is the selection, and the window's change made meanwhile is kept.
  EXPECT_THAT(stripTitles(), ElementsAre("Kick - Audio Track ", "tone - Audio Track "));
  EXPECT_THAT(selectedTracks(), ElementsAre("tone"));
  EXPECT_TRUE(standIn->session()->view.trackNumber);
}

TEST_F(EditWindowTest, PanSlidersStepByFiveAndClampAtTheEnds) {
  start({track("Kick")});
  ASSERT_EQ(pressMenu({"View", "Edit Window Views", "I/O"}), AxError::success);
  const auto slider = find(*ioSection("Kick"), 1, [&](const Element& e) { return text(e, "AXIdentifier") == "panl"; });
  ASSERT_TRUE(slider);
  EXPECT_EQ(number(*slider, "AXMinValue"), -100);
  EXPECT_EQ(number(*slider, "AXMaxValue"), 100);
  for (int i = 0; i < 19; ++i) ASSERT_EQ(ax->perform(*slider, "AXIncrement"), AxError::success);
  EXPECT_EQ(number(*slider, "AXValue"), 95);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(ax->perform(*slider, "AXIncrement"), AxError::success);
  EXPECT_EQ(number(*slider, "AXValue"), 100);
  EXPECT_EQ(standIn->session()->tracks[0].pan, 100);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(ax->perform(*slider, "AXDecrement"), AxError::success);
  EXPECT_EQ(number(*slider, "AXValue"), -100);
}

TEST_F(EditWindowTest, TheEditWindowKeysMoveTheSelectionAndChangeHeights) {
  start({track("A"), track("B"), track("C")});
  client->selectTracksByName({"B"}, varda::protools::PTSLSelectionMode::replace);
  struct Step {
    platform::KeyCode code;
    platform::EventFlags flags;
    const char* selected;
  };
  // Control-; then Control-P leave the first selected track selected; they stop at the ends.
  const Step steps[] = {{platform::Key::semicolon, kControl, "C"}, {platform::Key::semicolon, kControl, "C"},
                        {platform::Key::p, kControl, "B"},         {platform::Key::p, kControl, "A"},
                        {platform::Key::p, kControl, "A"}};
  for (const auto& step : steps) {
    press(step.code, step.flags);
    EXPECT_THAT(selectedTracks(), ElementsAre(step.selected));
  }
  // Eight downs reach micro; from there two ups give small.
  for (int i = 0; i < 8; ++i) press(platform::Key::downArrow, kControl | kOption);
  EXPECT_EQ(standIn->session()->tracks[0].heightStep, 0);
  for (int i = 0; i < 2; ++i) press(platform::Key::upArrow, kControl | kOption);
  EXPECT_EQ(standIn->session()->tracks[0].heightStep, 2);
  EXPECT_EQ(ax->copy(*strip("A"), "AXSize")->asSize(), (platform::ax::Size{1440, 45}));
  // A key the Edit window does not know is recorded as ignored.
  press(platform::Key::a, kControl);
  EXPECT_EQ(workstation().inputLog().at(workstation().inputLog().size() - 2).effect, "ignored");
}

}  // namespace
}  // namespace standin::ui::testing
