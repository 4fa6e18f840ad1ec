// Cut and Paste over the real scripting client: the clips inside the timeline selection on the
// selected tracks go to the clipboard, one clipboard track per selected track, and come back at the
// selection's start on the selected tracks (two onto one stereo track fill its channels); the
// switches that fail Pastes and ask about automation afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "UiHarness.h"
#include "VardaProToolsKit/Errors/PTSLError.h"

namespace standin::ui::testing {
namespace {

using ::testing::ElementsAre;
using varda::protools::PTSLSelectionMode;
using varda::protools::PTSLTimelineLocationType;

class ClipEditingTest : public UiTest {
 protected:
  void addClip(const std::string& trackName, const std::string& id, std::int64_t start, std::int64_t length) {
    standIn->editSession([&](SessionDocument& s) {
      s.clips.push_back(StandInClip{.id = id, .name = id, .fileId = "f", .track = trackName, .start = start,
                                    .sourceStart = 0, .sourceEnd = length});
    });
  }
  void selectSpan(std::int64_t in, std::int64_t out) {
    client->setTimelineSelection(std::to_string(in), std::to_string(out), std::to_string(in),
                                 PTSLTimelineLocationType::samples);
  }
  void selectTracks(const std::vector<std::string>& names) { client->selectTracksByName(names, PTSLSelectionMode::replace); }

  // Every clip on a track as "<track> <start>+<length>" (with " ch<n>" for a clip on one channel),
  // in session track order, then by start.
  std::vector<std::string> layout() {
    const auto session = *standIn->session();
    std::vector<std::string> out;
    for (const auto& t : session.tracks) {
      std::vector<StandInClip> clips;
      std::copy_if(session.clips.begin(), session.clips.end(), std::back_inserter(clips),
                   [&](const auto& c) { return c.track == t.name; });
      std::sort(clips.begin(), clips.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
      for (const auto& c : clips) {
        out.push_back(t.name + " " + std::to_string(c.start) + "+" + std::to_string(c.length()) +
                      (c.channel ? " ch" + std::to_string(c.channel) : ""));
      }
    }
    return out;
  }
};

TEST_F(ClipEditingTest, CutTakesTheSpanOnTheSelectedTracksAndPasteLaysItAtTheSelectionStart) {
  start({track("A"), track("B"), track("C"), track("D"), track("E")});
  addClip("A", "a1", 1000, 2000);
  addClip("A", "a2", 5000, 2000);
  addClip("B", "b1", 2000, 4000);
  addClip("C", "c1", 2000, 1000);
  selectSpan(2000, 5500);
  selectTracks({"A", "B"});
  client->cut();
  // Clips crossing an edge are split there; the unselected track keeps its clip.
  EXPECT_THAT(layout(), ElementsAre("A 1000+1000", "A 5500+1500", "B 5500+500", "C 2000+1000"));
  const auto session = *standIn->session();
  const auto rest = std::find_if(session.clips.begin(), session.clips.end(),
                                 [](const auto& c) { return c.track == "A" && c.start == 5500; });
  EXPECT_EQ(rest->sourceStart, 500);
  EXPECT_EQ(workstation().state()["clipboard"],
            json::parse(R"([{"source":"A","format":"TF_Mono","clips":[
                              {"name":"a1","start":0,"length":1000,"channel":0},
                              {"name":"a2","start":3000,"length":500,"channel":0}]},
                            {"source":"B","format":"TF_Mono","clips":[
                              {"name":"b1","start":0,"length":3500,"channel":0}]}])"));

  selectSpan(10000, 10000);
  selectTracks({"D", "E"});
  client->paste();
  EXPECT_THAT(layout(), ElementsAre("A 1000+1000", "A 5500+1500", "B 5500+500", "C 2000+1000", "D 10000+1000",
                                    "D 13000+500", "E 10000+3500"));
}

TEST_F(ClipEditingTest, AWholeTimelineMoveKeepsTheClipsWhereTheyWere) {
  start({track("Imported"), track("Copy", "TT_Audio", "TF_Stereo")});
  addClip("Imported", "i1", 48000, 1000);
  addClip("Imported", "i2", 96000, 1000);
  selectSpan(0, 2147483647);
  selectTracks({"Imported"});
  client->cut();
  selectSpan(0, 2147483647);
  selectTracks({"Copy"});
  client->paste();
  EXPECT_THAT(layout(), ElementsAre("Copy 48000+1000", "Copy 96000+1000"));
}

TEST_F(ClipEditingTest, TwoClipboardTracksFillTheChannelsOfOneStereoTrack) {
  start({track("Gtr.L"), track("Gtr.R"), track("Gtr", "TT_Audio", "TF_Stereo")});
  addClip("Gtr.L", "left", 1000, 500);
  addClip("Gtr.R", "right", 1200, 200);
  addClip("Gtr.R", "late", 9000, 100);
  // Stereo folding's road: the left track's clips set the span, both halves are cut.
  client->selectAllClipsOnTrack("Gtr.L");
  selectTracks({"Gtr.L", "Gtr.R"});
  client->cut();
  selectTracks({"Gtr"});
  client->paste();
  // A clip outside the left track's span stays on its half.
  EXPECT_THAT(layout(), ElementsAre("Gtr.R 9000+100", "Gtr 1000+500 ch1", "Gtr 1200+200 ch2"));
}

TEST_F(ClipEditingTest, APasteTheSelectionCannotTakeIsRefusedAndChangesNothing) {
  start({track("A"), track("B"), track("Mono")});
  addClip("A", "a", 0, 100);
  addClip("B", "b", 0, 100);
  EXPECT_THROW(client->paste(), varda::protools::PTSLError);  // nothing cut yet
  selectSpan(0, 100);
  selectTracks({"A", "B"});
  client->cut();
  const struct {
    const char* what;
    std::vector<std::string> selected;
  } cases[] = {
      {"no track selected", {}},
      {"two clipboard tracks onto one mono track", {"Mono"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    selectTracks(c.selected);
    EXPECT_THROW(client->paste(), varda::protools::PTSLError);
    EXPECT_TRUE(layout().empty());
  }
  // Nothing inside the selection: the cut is refused and the clipboard stays.
  selectTracks({"Mono"});
  EXPECT_THROW(client->cut(), varda::protools::PTSLError);
  selectTracks({"A", "B"});
  client->paste();
  EXPECT_THAT(layout(), ElementsAre("A 0+100", "B 0+100"));
}

TEST_F(ClipEditingTest, TheFailPastesSwitchFailsTheNextPastesOnly) {
  start({track("A"), track("B")}, json{{"trackEdits", {{"failPastes", 2}}}});
  addClip("A", "a", 0, 100);
  selectSpan(0, 100);
  selectTracks({"A"});
  client->cut();
  selectTracks({"B"});
  EXPECT_THROW(client->paste(), varda::protools::PTSLError);
  EXPECT_THROW(client->paste(), varda::protools::PTSLError);
  EXPECT_TRUE(layout().empty());
  client->paste();
  EXPECT_THAT(layout(), ElementsAre("B 0+100"));
  EXPECT_EQ(workstation().state()["switches"]["trackEdits"]["failPastes"], 0);
}

TEST_F(ClipEditingTest, APasteAsksAboutAutomationAtOnceOrLateUnderItsSwitch) {
  start({track("A"), track("B")});
  const struct {
    const char* what;
    std::int64_t delayMs;
  } cases[] = {{"at once", 0}, {"late", 1500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    workstation().set(json{{"trackEdits", {{"pasteConfirmation", true}, {"pasteConfirmationDelayMs", c.delayMs}}}});
    standIn->editSession([](SessionDocument& s) { s.clips.clear(); });
    addClip("A", "a", 0, 100);
    selectSpan(0, 100);
    selectTracks({"A"});
    client->cut();
    EXPECT_FALSE(window("Paste Automation"));  // only a paste asks
    selectTracks({"B"});
    client->paste();
    if (c.delayMs > 0) {
      EXPECT_FALSE(window("Paste Automation"));
      clock.advance(std::chrono::milliseconds(c.delayMs));
    }
    const auto dialog = window("Paste Automation");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(text(*dialog, "AXSubrole"), "AXDialog");
    EXPECT_THAT(*text(*find(*dialog, 5, "AXStaticText"), "AXValue"), ::testing::HasSubstr("automation"));
    ASSERT_EQ(ax->perform(*find(*dialog, 3, "AXButton", "OK"), "AXPress"), AxError::success);
    EXPECT_FALSE(window("Paste Automation"));
    EXPECT_THAT(layout(), ElementsAre("B 0+100"));
  }
}

}  // namespace
}  // namespace standin::ui::testing
