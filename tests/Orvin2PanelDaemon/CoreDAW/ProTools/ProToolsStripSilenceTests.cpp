// Scenario tests of the Strip Silence window driver against a small model of the workstation: a
// session of tracks and clips behind a scripted scripting client, an Edit window whose strips show
// each track's clips as layout items, and the Strip Silence window ("Edit" ▸ "Strip Silence"
// toggles it: it appears 100 ms after the press and goes 60 ms after the next) with four sliders
// placed out of child order and a "Strip" button that cuts the selected track's clips in two.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStripSilence.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Logging/LogCapture.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/Orvin2PanelDaemon/CoreDAW/ProTools/SliderModel.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace orvin2 {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testsupport::automationLog;
using testsupport::AutomationHarness;
using testsupport::FakeDesktop;
using testsupport::SliderModel;
namespace ax = platform::ax;
namespace pt = varda::protools;

// One clip of the model, with times in seconds. The times can be missing: one verdict case uses
// clips that have neither start nor end. Code that computes with them, such as cut and
// publishClips, needs both to be set.
struct StripClip {
  std::string name;
  std::optional<double> start;
  std::optional<double> end;
};

// The scripting client of the model: the track list, the selection commands and their faults.
class StripSilenceClient final : public ::testsupport::FakePTSLClient {
 public:
  // The overrides do not pass the call on to the base class; they note it in a list of their own.
  // That is why a test that wants to see no traffic at all checks both calls() and ownCalls().
  std::vector<pt::Track> getTrackList(std::stop_token stop) override {
    record("getTrackList", stop);
    // The failure comes after the call was recorded, so a failed read still counts as an attempt.
    if (trackListFails) throw pt::PTSLError::commandFailed("no track list");
    std::vector<pt::Track> tracks;
    for (const std::string& name : trackNames) tracks.push_back(pt::Track{.name = name});
    return tracks;
  }
  void selectTracksByName(const std::vector<std::string>& names, pt::PTSLSelectionMode mode,
                          std::stop_token stop) override {
    record("selectTracksByName", stop);
    // The model expects one track per selection, replacing the one before. A failed ASSERT returns
    // from this function at once, so the selection stays unchanged.
    ASSERT_EQ(mode, pt::PTSLSelectionMode::replace);
    ASSERT_EQ(names.size(), 1u);
    // Thrown before anything is stored: after a refusal, selected still names the previous track.
    // A Strip press at that point would cut that track again, so the driver has to skip the press.
    if (refusedSelections.contains(names.front())) throw pt::PTSLError::commandFailed("Track not found");
    // The mutex is not recursive. Locking it again works because record has released it by the
    // time it returns.
    std::lock_guard lock(mutex_);
    selected = names.front();
    selections.push_back(names.front());
  }
  // The track name is ignored; the tests only count how often this was called.
  void selectAllClipsOnTrack(const std::string&, std::stop_token stop) override {
    record("selectAllClipsOnTrack", stop);
  }

  // The gate test calls this while the pass is running on another thread, hence the lock.
  std::size_t ownCalls(const std::string& operation) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count(own_.begin(), own_.end(), operation));
  }

  // The session order of the tracks. The clip list and the strips of the Edit window are built
  // from it.
  std::vector<std::string> trackNames;
  bool trackListFails = false;
  std::set<std::string> refusedSelections;
  std::string selected;
  // The accepted selections in order; refused ones are missing.
  std::vector<std::string> selections;

 private:
  // The cancellation check comes first and throws, so a call with a stopped token is never
  // counted.
  void record(const std::string& operation, const std::stop_token& stop) {
    platform::checkCancellation(stop);
    std::lock_guard lock(mutex_);
    own_.push_back(operation);
  }

  mutable std::mutex mutex_;
  std::vector<std::string> own_;
};

// The model that ties the parts together: the menu item opens and closes the window, "Strip" cuts
// the clips of the track the client selected last, and the scripting clip list reports the result.
// Its callbacks hold a pointer to this object, so it must stay where it was built and outlive the
// runs.
class StripSilenceWorkstation {
 public:
  StripSilenceWorkstation() {
    client->trackNames = {"Kick", "Snare", "Bass"};
    for (const std::string& track : client->trackNames) {
      // Each track gets a clip of 4 s and one of 2 s, so the session starts with 6 clips.
      clips[track] = {{track + " take", 0.0, 4.0}, {track + " fill", 6.0, 8.0}};
    }
    client->onSessionInfo([this] {
      // The failure waits for the first Strip press: the reading before the pass succeeds and only
      // the one after it fails.
      if (sessionInfoFails && stripPresses > 0) throw pt::PTSLError::commandFailed("no session info");
      return pt::SessionInfo{.name = "Song", .sampleRate = 48000, .bitDepth = 24};
    });
    client->onClipList([this](double) {
      // Once scriptedBefore is set, the tracks' own clips no longer matter to this list: it gives
      // scriptedBefore until the first Strip press and scriptedAfter from then on. Otherwise it
      // returns the current clips of all the tracks, stripped or not.
      if (scriptedBefore) return toPtsl(stripPresses == 0 ? *scriptedBefore : scriptedAfter);
      std::vector<StripClip> all;
      for (const std::string& track : client->trackNames)
        all.insert(all.end(), clips[track].begin(), clips[track].end());
      return toPtsl(all);
    });

    h.desktop.setFrontmost(FakeDesktop::kProTools);
    const ax::Element editWindow = h.ui.addWindow("Edit: Song", "AXStandardWindow", {0, 25, 1440, 875});
    const ax::Element area = h.ui.addElement(editWindow, "AXGroup");
    h.ui.setString(area, "AXDescription", "Tracks");
    const ax::Element scroll = h.ui.addElement(area, "AXScrollArea");
    for (const std::string& track : client->trackNames) {
      const ax::Element strip = h.ui.addElement(scroll, "AXGroup", track + " - Audio Track ");
      h.ui.addElement(strip, "AXPopUpButton", "Track name");
      // The playlist elements are kept because they start empty; publishClips fills them later.
      playlists[track] = h.ui.addElement(strip, "AXLayoutArea", "Playlist");
    }

    h.ui.addMenuItem({"Edit", "Strip Silence"}, [this] {
      // The press is counted before its effect is decided, so a press that opens or closes nothing
      // still shows in menuPresses.
      ++menuPresses;
      if (!window) {
        // The press returns at once and the window follows on the harness's clock, so the driver
        // has to wait and look for it instead of relying on the result of the press.
        if (opens) h.schedule(std::chrono::milliseconds(100), [this] { open(); });
      } else if (closes) {
        h.schedule(std::chrono::milliseconds(60), [this] {
          // The window must be closed while the optional still holds its element; the reset
          // afterwards marks it as gone for the next press.
          h.ui.closeWindow(*window);
          window.reset();
        });
      }
      return ax::AxError::success;
    });
  }

  // Builds the Edit window's clips from the session; call once the session is as the test wants.
  void showClips() {
    for (const auto& [track, playlist] : playlists) publishClips(track);
  }

  // Tests also call this directly to start with an open window; such a call adds nothing to
  // menuPresses.
  void open() {
    window = h.ui.addWindow("Strip Silence", "AXFloatingWindow", {400, 200, 420, 260});
    const ax::Element body = h.ui.addElement(*window, "AXGroup");
    const ax::Element controls = h.ui.addElement(body, "AXGroup");
    // Child order differs from the order on screen, which is threshold, duration, start, end.
    const std::vector<std::pair<std::size_t, double>> placed = {{1, 80}, {0, 50}, {3, 140}, {2, 110}};
    // By child order the first slider would be the duration. By height, 50, 80, 110 and 140, they
    // come out as 0, 1, 2, 3, which is the order the driver has to find. With sliderCount at 3,
    // index 3, the end pad, is left out.
    for (const auto& [index, y] : placed) {
      if (index < sliderCount) testsupport::addSlider(h.tree, controls, sliders[index], y);
    }
    // A second button ahead of "Strip", so that pressing the first button found would not strip
    // anything.
    h.ui.addButton(body, "Extract");
    h.ui.addButton(body, "Strip", [this] {
      // Counting comes first because the clip list and the session info both switch to their later
      // answers by this counter.
      ++stripPresses;
      if (stripCuts) cut(client->selected);
      return ax::AxError::success;
    });
  }

  // Strip Silence as the model does it: each clip of the track loses 0.5 s of silence in its
  // middle and becomes two.
  void cut(const std::string& track) {
    std::vector<StripClip> cutClips;
    for (const StripClip& clip : clips[track]) {
      const double middle = (*clip.start + *clip.end) / 2;
      cutClips.push_back({clip.name + "-01", clip.start, middle - 0.25});
      cutClips.push_back({clip.name + "-02", middle + 0.25, clip.end});
    }
    clips[track] = cutClips;
    // The Edit window follows the cut only if the test had its clips shown; otherwise it stays
    // empty.
    if (clipsShown) publishClips(track);
  }

  // Removes all of the track's items and builds them again, so the window never shows a clip from
  // before the cut next to its halves.
  void publishClips(const std::string& track) {
    clipsShown = true;
    h.tree.removeChildren(playlists[track]);
    for (const StripClip& clip : clips[track]) {
      const ax::Element item = h.ui.addElement(playlists[track], "AXLayoutItem", clip.name);
      // Ten points per second, starting at x 200: a clip from 6 to 8 lies at x 260 and is 20 wide.
      h.ui.setFrame(item, {200 + *clip.start * 10, 0, (*clip.end - *clip.start) * 10, 60});
    }
  }

  // Missing times are passed on as missing and not turned into 0.
  static std::vector<pt::PTSLClip> toPtsl(const std::vector<StripClip>& clips) {
    std::vector<pt::PTSLClip> converted;
    for (const StripClip& clip : clips) {
      converted.push_back({.fileID = "f", .name = clip.name, .sourceStart = clip.start, .sourceEnd = clip.end});
    }
    return converted;
  }

  // Gives a new driver for each call, working on this object's client and harness. Without an
  // argument there is no gate, so the gestures wait for nobody.
  ProToolsStripSilence driver(WorkstationGate* workstation = nullptr) {
    return ProToolsStripSilence(client, *h.windowOps, *h.automator, workstation);
  }

  double sliderValue(std::size_t index) const { return sliders[index]->value; }

  AutomationHarness h;
  std::shared_ptr<StripSilenceClient> client = std::make_shared<StripSilenceClient>();
  std::map<std::string, std::vector<StripClip>> clips;
  std::map<std::string, ax::Element> playlists;
  bool clipsShown = false;
  // Set it together with scriptedAfter when a case needs exact counts and lengths that cut could
  // not produce.
  std::optional<std::vector<StripClip>> scriptedBefore;
  std::vector<StripClip> scriptedAfter;
  bool sessionInfoFails = false;
  // By index: threshold in dB, then minimum duration, start pad and end pad in milliseconds. The
  // starting values all differ from those in kStripParams, so a slider the driver missed would be
  // noticed.
  std::vector<std::shared_ptr<SliderModel>> sliders = {
      std::make_shared<SliderModel>(SliderModel{.min = -96, .max = 0, .step = 0.1, .value = -20}),
      std::make_shared<SliderModel>(SliderModel{.min = 0, .max = 4000, .step = 1, .value = 100}),
      std::make_shared<SliderModel>(SliderModel{.min = 0, .max = 4000, .step = 1, .value = 0}),
      std::make_shared<SliderModel>(SliderModel{.min = 0, .max = 4000, .step = 1, .value = 0}),
  };
  std::size_t sliderCount = 4;
  bool opens = true;
  bool closes = true;
  bool stripCuts = true;
  int menuPresses = 0;
  int stripPresses = 0;
  // Holds the window while it is open. The menu item reads it to decide between opening and
  // closing.
  std::optional<ax::Element> window;
};

// The duration is given in seconds but its slider counts milliseconds, so 1 has to arrive as 1000.
const StripSilenceParams kStripParams{.thresholdDBFS = -48, .minDurationSeconds = 1, .startPadMs = 5, .endPadMs = 20};

std::vector<std::string> stripWarning(std::string_view text) { return {std::string(text)}; }

// The list mixes a track named twice, two that do not exist and an order unlike the session's.
// What is left is Kick and Bass, once each, in session order.
TEST(ProToolsStripSilenceTest, StripsTheNamedTracksOnceEachInSessionOrderWithTheSlidersSet) {
  StripSilenceWorkstation w;
  w.showClips();
  const platform::LogCapture log = automationLog();

  const std::vector<std::string> warnings =
      w.h.run([&] { return w.driver().strip({"Bass", "Kick", "Kick", "Ghost", "Clap"}, kStripParams); });

  EXPECT_THAT(warnings, IsEmpty());
  EXPECT_THAT(w.client->selections, ElementsAre("Kick", "Bass"));
  EXPECT_EQ(w.client->ownCalls("selectAllClipsOnTrack"), 2u);
  EXPECT_EQ(w.stripPresses, 2);
  // The threshold moves in steps of 0.1, so half a step is as close as it can be required to get.
  // The other sliders can hit their whole numbers exactly.
  EXPECT_NEAR(w.sliderValue(0), -48, 0.05);
  EXPECT_EQ(w.sliderValue(1), 1000);
  EXPECT_EQ(w.sliderValue(2), 5);
  EXPECT_EQ(w.sliderValue(3), 20);
  EXPECT_EQ(w.menuPresses, 2) << "opened once and closed once";
  EXPECT_FALSE(w.window);
  // The missing names are logged in alphabetical order, although the list gave "Ghost" before
  // "Clap".
  EXPECT_THAT(log.messages(), Contains("strip silence: 2 track(s) are not in the session — skipping [Clap | Ghost]"));
  // The counts cover the whole session: Kick and Bass go from 2 clips to 4 each and Snare keeps
  // its 2, which makes 10. Four clips were split, each losing 0.5 s, hence the 2 s.
  EXPECT_THAT(log.messages(), Contains("strip silence: 2/2 track(s) stripped — 4 clip(s) split (6 → 10), 2s of clip "
                                       "time removed"));
}

TEST(ProToolsStripSilenceTest, APassTakesTheWorkstationForItsGesturesOnly) {
  StripSilenceWorkstation w;
  w.showClips();
  WorkstationGate workstation;
  // Kept in an optional so that the test can give the gate back at a chosen moment with reset.
  std::optional<WorkstationGate::Ticket> otherRequest(workstation.acquire({}));
  // The pass has to overwrite this entry, so an empty list at the end proves that strip returned.
  std::vector<std::string> warnings = {"not run"};
  // The pass will block at the gate, so it needs its own thread.
  std::thread pass([&] { warnings = w.h.run([&] { return w.driver(&workstation).strip({"Kick"}, kStripParams); }); });
  // From here the pass is known to be waiting at the gate, so the next two checks look at a fixed
  // point and not at a race.
  workstation.waitForWaiters(1);
  EXPECT_EQ(w.client->ownCalls("getTrackList"), 1u) << "the scripting reads before the gestures take no gate";
  EXPECT_EQ(w.menuPresses, 0) << "no gesture while another request holds the workstation";
  otherRequest.reset();
  // The join must come before warnings and the press counter are read, as the other thread writes
  // them.
  pass.join();
  EXPECT_THAT(warnings, IsEmpty());
  EXPECT_EQ(w.stripPresses, 1);
  // The pass gave its ticket back when it ended.
  EXPECT_FALSE(workstation.isHeld());

  // A caller that holds the workstation already is told so at once.
  const WorkstationGate::Ticket held = workstation.acquire({});
  // Waiting here would never end, since this same thread holds the ticket, so the driver throws
  // instead. The two menu presses counted below are those of the first pass.
  EXPECT_THROW(w.driver(&workstation).strip({"Kick"}, kStripParams), WorkstationGateReentry);
  EXPECT_EQ(w.menuPresses, 2) << "nothing pressed";
}

// The values are limited to what each slider can show: -120 dB becomes -96, and 5 s is 5000 ms and
// becomes 4000. The start pad of 400 fits as it is.
TEST(ProToolsStripSilenceTest, ClampsParametersIntoTheWindowsRanges) {
  StripSilenceWorkstation w;
  const platform::LogCapture log = automationLog();

  w.h.run([&] {
    return w.driver().strip({"Kick"},
                            {.thresholdDBFS = -120, .minDurationSeconds = 5, .startPadMs = 400, .endPadMs = 0});
  });

  EXPECT_NEAR(w.sliderValue(0), -96, 0.05);
  EXPECT_EQ(w.sliderValue(1), 4000);
  EXPECT_EQ(w.sliderValue(2), 400);
  EXPECT_EQ(w.sliderValue(3), 0);
  // The line reports the limited value, -96, not the -120 that was passed in, along with the
  // position of -20 before the move.
  EXPECT_THAT(log.messages(), Contains(AllOf(HasSubstr("threshold — asked -96 of -96…0 (0% along the bar)"),
                                             HasSubstr("slider range -96…0, now -20"))));
  EXPECT_THAT(log.messages(), Contains(HasSubstr("min duration — asked 4000 of 0…4000 (100% along the bar)")));
  // The end pad slider already stands at 0, so it is left alone and only noted.
  EXPECT_THAT(log.messages(), Contains("strip silence: clip end already at 0 (asked 0)"));
}

// Snare joins Kick's pass although Bass stands between them in the list, so the window opens twice
// and not three times.
TEST(ProToolsStripSilenceTest, TracksWithTheSameParametersShareOnePass) {
  StripSilenceWorkstation w;
  const StripSilenceParams other{.thresholdDBFS = -60, .minDurationSeconds = 0.5, .startPadMs = 0, .endPadMs = 0};

  const std::vector<std::string> warnings = w.h.run([&] {
    return w.driver().stripGrouped({{"Kick", kStripParams}, {"Bass", other}, {"Snare", kStripParams}});
  });

  EXPECT_THAT(warnings, IsEmpty());
  EXPECT_THAT(w.client->selections, ElementsAre("Kick", "Snare", "Bass"));
  EXPECT_EQ(w.client->ownCalls("getTrackList"), 2u) << "one pass per parameter set";
  EXPECT_EQ(w.menuPresses, 4) << "each pass opens and closes the window once";
  // The sliders keep the values of the last pass, which was Bass at -60.
  EXPECT_NEAR(w.sliderValue(0), -60, 0.05) << "the second pass sets its own parameters";
}

// A window that was open beforehand is used as it is, and it is closed at the end just like one
// the pass opened itself.
TEST(ProToolsStripSilenceTest, ReusesAWindowThatIsAlreadyOpen) {
  StripSilenceWorkstation w;
  w.open();

  const std::vector<std::string> warnings = w.h.run([&] { return w.driver().strip({"Snare"}, kStripParams); });

  EXPECT_THAT(warnings, IsEmpty());
  EXPECT_EQ(w.menuPresses, 1) << "only the close";
  EXPECT_EQ(w.stripPresses, 1);
}

// How a pass ends when one of its steps fails.
struct StepFailureCase {
  std::string name;
  // Changes the fresh model before the pass; this is where a case plants its fault.
  std::function<void(StripSilenceWorkstation&)> arrange;
  std::vector<std::string> tracks;
  std::vector<std::string> warnings;
  int stripPresses;
  // Menu presses: one to open the window, one to close it.
  int menuPresses;
};

TEST(ProToolsStripSilenceTest, EndsThePassWithItsWarningWhenAStepFails) {
  const auto none = [](StripSilenceWorkstation&) {};
  // The counters tell how far a pass got. Up to the check for the front application nothing is
  // pressed. A window that never appears costs one press, with nothing to close afterwards. Any
  // slider fault costs two, open and close, and no Strip, since clips must not be cut with
  // settings that are not all in place. A refused track alone is skipped without a warning.
  const std::vector<StepFailureCase> cases = {
      {"no tracks named", none, {}, {}, 0, 0},
      {"the track list cannot be read", [](auto& w) { w.client->trackListFails = true; }, {"Kick"},
       stripWarning(ProToolsStripSilence::kTrackListWarning), 0, 0},
      {"no named track is in the session", none, {"Ghost", "Clap"},
       stripWarning(ProToolsStripSilence::kNotInSessionWarning), 0, 0},
      {"Pro Tools stays in the background",
       [](auto& w) {
         // Both lines are needed: with another application merely in front, the driver could still
         // bring Pro Tools forward.
         w.h.desktop.setFrontmost(FakeDesktop::kOtherApp);
         w.h.desktop.refuseActivations(1000);
       },
       {"Kick"}, stripWarning(ProToolsStripSilence::kNotInFrontWarning), 0, 0},
      {"the window never appears", [](auto& w) { w.opens = false; }, {"Kick"},
       stripWarning(ProToolsStripSilence::kWindowWarning), 0, 1},
      {"the window has three sliders", [](auto& w) { w.sliderCount = 3; }, {"Kick"},
       stripWarning(ProToolsStripSilence::kSettingsWarning), 0, 2},
      {"a slider does not move", [](auto& w) { w.sliders[1]->moves = false; }, {"Kick"},
       stripWarning(ProToolsStripSilence::kSettingsWarning), 0, 2},
      {"a slider stops short", [](auto& w) { w.sliders[2]->stopsAt = 3; }, {"Kick"},
       stripWarning(ProToolsStripSilence::kSettingsWarning), 0, 2},
      {"a slider reports no range", [](auto& w) { w.sliders[3]->hasRange = false; }, {"Kick"},
       stripWarning(ProToolsStripSilence::kSettingsWarning), 0, 2},
      {"a slider's value is unreadable", [](auto& w) { w.sliders[0]->readable = false; }, {"Kick"},
       stripWarning(ProToolsStripSilence::kSettingsWarning), 0, 2},
      {"one track cannot be selected", [](auto& w) { w.client->refusedSelections = {"Snare"}; },
       {"Kick", "Snare", "Bass"}, {}, 2, 2},
  };
  for (const StepFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    StripSilenceWorkstation w;
    c.arrange(w);

    const std::vector<std::string> warnings = w.h.run([&] { return w.driver().strip(c.tracks, kStripParams); });

    EXPECT_EQ(warnings, c.warnings);
    EXPECT_EQ(w.stripPresses, c.stripPresses);
    EXPECT_EQ(w.menuPresses, c.menuPresses);
    EXPECT_FALSE(w.window) << "a window the pass opened is closed again";
    // With an empty list the pass ends before its first scripting call, so not even the track list
    // is read.
    if (c.tracks.empty()) {
      EXPECT_THAT(w.client->calls(), IsEmpty());
      EXPECT_EQ(w.client->ownCalls("getTrackList"), 0u);
    }
  }
}

// A slider that fails does not end the work on the others, so one pass logs every slider at fault.
// No track is selected afterwards, because the pass still ends without stripping.
TEST(ProToolsStripSilenceTest, AttemptsEverySliderEvenAfterOneFailed) {
  StripSilenceWorkstation w;
  w.sliders[0]->moves = false;
  const platform::LogCapture log = automationLog();

  w.h.run([&] { return w.driver().strip({"Kick"}, kStripParams); });

  EXPECT_THAT(log.messages(),
              Contains("strip silence: threshold does not move on increment/decrement — not setting it"));
  EXPECT_EQ(w.sliderValue(1), 1000);
  EXPECT_EQ(w.sliderValue(2), 5);
  EXPECT_EQ(w.sliderValue(3), 20);
  EXPECT_THAT(w.client->selections, IsEmpty());
}

// NaN cannot be limited to a range, as every comparison with it is false. Infinite values could
// be, but they are refused in the same way. One case is given for each of the four parameters.
TEST(ProToolsStripSilenceTest, RefusesParametersThatAreNotFiniteNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const std::vector<StripSilenceParams> cases = {
      {.thresholdDBFS = std::numeric_limits<float>::quiet_NaN(), .minDurationSeconds = 1},
      {.thresholdDBFS = -48, .minDurationSeconds = infinity},
      {.thresholdDBFS = -48, .minDurationSeconds = 1, .startPadMs = nan},
      {.thresholdDBFS = -48, .minDurationSeconds = 1, .endPadMs = -infinity},
  };
  for (std::size_t index = 0; index < cases.size(); ++index) {
    SCOPED_TRACE(index);
    StripSilenceWorkstation w;

    const std::vector<std::string> warnings = w.h.run([&] { return w.driver().strip({"Kick"}, cases[index]); });

    EXPECT_EQ(warnings, stripWarning(ProToolsStripSilence::kSettingsWarning));
    EXPECT_EQ(w.stripPresses, 0);
  }
}

// The verdict of a pass, from the scripting clip list or, when that list is empty, from the clips the
// Edit window shows.
struct VerdictCase {
  std::string name;
  // Prepares the clips the pass will see before and after; an empty list of warnings means the
  // pass counts as having changed something, or that nothing could be said.
  std::function<void(StripSilenceWorkstation&)> arrange;
  std::vector<std::string> warnings;
};

// All the clips start at 0, because the verdict depends on their number and total length and not
// on where they lie.
std::vector<StripClip> uniformClips(int count, double seconds) {
  std::vector<StripClip> clips;
  for (int index = 0; index < count; ++index) clips.push_back({"c" + std::to_string(index), 0.0, seconds});
  return clips;
}

TEST(ProToolsStripSilenceTest, JudgesTheResultByTheClips) {
  // With this host version the clips come from the Edit window, so these cases also have to decide
  // whether it shows any.
  const auto olderHost = [](StripSilenceWorkstation& w) { w.client->setHostVersion(pt::PTSLVersion{2024, 10, 0}); };
  // Either a different number of clips or lost clip time counts as a change. If the clips cannot
  // be read, no warning is given, since nothing shows that the pass had no effect.
  const std::vector<VerdictCase> cases = {
      {"clips split", [](auto&) {}, {}},
      {"nothing cut", [](auto& w) { w.stripCuts = false; }, stripWarning(ProToolsStripSilence::kUnchangedWarning)},
      {"12 clips become 20 without losing time",
       [](auto& w) {
         // 12 clips of 1 s and 20 clips of 0.6 s both add up to 12 s, so only the count gives the
         // change away.
         w.scriptedBefore = uniformClips(12, 1.0);
         w.scriptedAfter = uniformClips(20, 0.6);
       },
       {}},
      {"0.002 s of clip time removed",
       [](auto& w) {
         // The clip count stays at one, so the verdict rests on the lost time alone. This case and
         // the next enclose the limit: 0.002 s counts as a change and 0.001 s does not.
         w.scriptedBefore = {{"a", 0.0, 2.002}};
         w.scriptedAfter = {{"a", 0.0, 2.0}};
       },
       {}},
      {"0.001 s of clip time removed is no change",
       [](auto& w) {
         w.scriptedBefore = {{"a", 0.0, 2.001}};
         w.scriptedAfter = {{"a", 0.0, 2.0}};
       },
       stripWarning(ProToolsStripSilence::kUnchangedWarning)},
      {"clips of silence alone disappear",
       [](auto& w) {
         // Clips without times add up to nothing both before and after, so the fall from three to
         // one is the only sign.
         w.scriptedBefore = {{"a", {}, {}}, {"b", {}, {}}, {"c", {}, {}}};
         w.scriptedAfter = {{"a", {}, {}}};
       },
       {}},
      {"the clip list cannot be read afterwards", [](auto& w) { w.sessionInfoFails = true; }, {}},
      {"older host: the Edit window shows the clips split",
       [&](auto& w) {
         olderHost(w);
         w.showClips();
       },
       {}},
      {"older host: the Edit window shows the same clips",
       [&](auto& w) {
         // showClips fills the window before the pass, and without a cut it stays the same, so two
         // equal readings lead to the warning.
         olderHost(w);
         w.showClips();
         w.stripCuts = false;
       },
       stripWarning(ProToolsStripSilence::kUnchangedWarning)},
      {"older host: the Edit window shows no clips", olderHost, {}},
  };
  for (const VerdictCase& c : cases) {
    SCOPED_TRACE(c.name);
    StripSilenceWorkstation w;
    c.arrange(w);

    const std::vector<std::string> warnings = w.h.run([&] { return w.driver().strip({"Kick", "Bass"}, kStripParams); });

    EXPECT_EQ(warnings, c.warnings);
  }
}

// Here only the stripped track is counted, 2 clips before and 4 after, although the window shows
// six. The log line also names no removed time, unlike the one based on the scripting clip list.
TEST(ProToolsStripSilenceTest, OnAnOlderHostTheEditWindowShowsWhetherAnythingWasCut) {
  StripSilenceWorkstation w;
  w.client->setHostVersion(pt::PTSLVersion{2024, 10, 0});
  w.showClips();
  const platform::LogCapture log = automationLog();

  const std::vector<std::string> warnings = w.h.run([&] { return w.driver().strip({"Snare"}, kStripParams); });

  EXPECT_THAT(warnings, IsEmpty());
  EXPECT_THAT(log.messages(), Contains("strip silence: 1/1 track(s) stripped — the Edit window shows 2 → 4 clip(s)"));
}

// closeIfOpen is static and needs only the automator, so other steps can call it without a driver
// or a scripting client.
TEST(ProToolsStripSilenceTest, ClosesAnOpenWindowThroughItsMenuItem) {
  StripSilenceWorkstation w;
  w.open();

  w.h.run([&] { ProToolsStripSilence::closeIfOpen(*w.h.automator); });

  EXPECT_FALSE(w.window);
  EXPECT_EQ(w.menuPresses, 1);
}

// With no window open it must return before bringing Pro Tools forward or waiting: no activation
// request, no time passed and no press.
TEST(ProToolsStripSilenceTest, CloseIfOpenLeavesPeaceWhenThereIsNothingToClose) {
  StripSilenceWorkstation w;
  w.h.desktop.setFrontmost(FakeDesktop::kOtherApp);

  w.h.run([&] { ProToolsStripSilence::closeIfOpen(*w.h.automator); });

  EXPECT_EQ(w.h.desktop.activationRequests(), 0);
  EXPECT_EQ(w.h.elapsedMs(), 0);
  EXPECT_EQ(w.menuPresses, 0);
}

// The menu press needs Pro Tools in front. As it cannot be brought there, the window stays open
// and the call returns without a log line.
TEST(ProToolsStripSilenceTest, CloseIfOpenSendsNothingWhileProToolsStaysBehind) {
  StripSilenceWorkstation w;
  w.open();
  w.h.desktop.setFrontmost(FakeDesktop::kOtherApp);
  w.h.desktop.refuseActivations(1000);
  const platform::LogCapture log = automationLog();

  w.h.run([&] { ProToolsStripSilence::closeIfOpen(*w.h.automator); });

  EXPECT_TRUE(w.window);
  EXPECT_EQ(w.menuPresses, 0);
  EXPECT_THAT(log.messages(), Not(Contains(HasSubstr("strip silence"))));
}

// The menu press is accepted but the window stays. The driver looks kCloseLooks times,
// kLookIntervalMs apart, and then gives up with a log line; the elapsed time shows that it neither
// stops early nor goes on longer.
TEST(ProToolsStripSilenceTest, CloseIfOpenGivesUpOnAWindowThatStaysOpen) {
  StripSilenceWorkstation w;
  w.open();
  w.closes = false;
  const platform::LogCapture log = automationLog();

  w.h.run([&] { ProToolsStripSilence::closeIfOpen(*w.h.automator); });

  EXPECT_TRUE(w.window);
  EXPECT_EQ(w.h.elapsedMs(), ProToolsStripSilence::kCloseLooks * ProToolsStripSilence::kLookIntervalMs);
  EXPECT_THAT(log.messages(),
              Contains("strip silence: the Strip Silence window would not close — it may block the routing pass"));
}

// One slider driven to a fraction of its range.
struct SliderCase {
  std::string name;
  SliderModel slider;
  // The target as a share of the slider's range: 0.25 on 0 to 4000 means 1000.
  double fraction;
  bool set;
  double endsAt;
  int increments;
  int decrements;
};

TEST(ProToolsStripSilenceTest, SetsOneSliderByProbeBurstAndCorrection) {
  // For 0.95 on 0 to 100 the target is 95. The probe goes to 10 and shows a step of 10, nine more
  // steps reach 100, and one correction goes back to 90, half a step off and accepted. The slider
  // stuck at 600 has the target 1000: one probe, 999 in the burst and 400 in the correction make
  // 1400 increments, and the result is still a failure. A fraction of -0.5 is treated as 0.
  const std::vector<SliderCase> cases = {
      {"already within half a unit", {.min = 0, .max = 4000, .step = 1, .value = 999.6}, 0.25, true, 999.6, 0, 0},
      {"probe, burst, one correction", {.min = 0, .max = 100, .step = 10, .value = 0}, 0.95, true, 90, 10, 1},
      {"tenths of a dB", {.min = -96, .max = 0, .step = 0.1, .value = 0}, 0.5, true, -48, 0, 480},
      {"down to the minimum", {.min = 0, .max = 4000, .step = 1, .value = 2500}, -0.5, true, 0, 0, 2500},
      {"does not move", {.min = 0, .max = 4000, .step = 1, .value = 0, .moves = false}, 0.5, false, 0, 1, 0},
      {"refuses actions", {.min = 0, .max = 4000, .step = 1, .value = 0, .refuses = true}, 0.5, false, 0, 0, 0},
      {"stops short", {.min = 0, .max = 4000, .step = 1, .value = 0, .stopsAt = 600}, 0.25, false, 600, 1400, 0},
      // A refused action ends its burst: each further one could wait out a whole messaging time-out.
      {"refuses after the probe", {.min = 0, .max = 4000, .step = 1, .value = 0, .refusesAfter = 1}, 0.25, false, 1, 1,
       0},
      {"no range", {.min = 0, .max = 4000, .step = 1, .value = 0, .hasRange = false}, 0.25, false, 0, 0, 0},
      {"empty range", {.min = 10, .max = 10, .step = 1, .value = 10}, 0.25, false, 10, 0, 0},
  };
  for (const SliderCase& c : cases) {
    SCOPED_TRACE(c.name);
    StripSilenceWorkstation w;
    // The test shares the model with the element in the tree, so it can read the final value and
    // the counts after the driver has worked on it.
    const auto model = std::make_shared<SliderModel>(c.slider);
    const AXUIElement slider(w.h.tree, testsupport::addSlider(w.h.tree, w.h.ui.app(), model));

    const bool set = w.h.run([&] { return w.driver().setSlider(slider, c.fraction, "test"); });

    EXPECT_EQ(set, c.set);
    // Hundreds of steps of 0.1 add up small rounding errors, so the end value is compared with a
    // tolerance.
    EXPECT_NEAR(model->value, c.endsAt, 1e-6);
    EXPECT_EQ(model->increments, c.increments);
    EXPECT_EQ(model->decrements, c.decrements);
    EXPECT_LE(model->refused, 2) << "at most one refused action per burst";
  }
}

// The stop surfaces when the client refuses to read the track list. The driver reports it with the
// same warning as any other failed read and does not let the exception out, and the menu is never
// touched.
TEST(ProToolsStripSilenceTest, AStoppedJobEndsThePassAtItsFirstScriptingCall) {
  StripSilenceWorkstation w;
  std::stop_source stopped;
  stopped.request_stop();

  const std::vector<std::string> warnings =
      w.h.run([&] { return w.driver().strip({"Kick"}, kStripParams, stopped.get_token()); });

  EXPECT_EQ(warnings, stripWarning(ProToolsStripSilence::kTrackListWarning));
  EXPECT_EQ(w.menuPresses, 0);
}

}  // namespace
}  // namespace orvin2
