// The Strip Silence window (its toggling, the four sliders the helper drives by their ranges and
// steps, "Strip" cutting the selected clips at their silences so the clip list grows) and the pan
// sliders of the track strips (stepping, clamping, writes, and the faults the pan drive must
// survive).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

#include "StandIns/ProTools/UI/StripSilence.h"
#include "UiHarness.h"

namespace standin::ui::testing {
namespace {

using ::testing::ElementsAre;
using varda::protools::PTSLSelectionMode;

// A mono 48 kHz WAV made of (seconds, level) segments.
void writeSegments(const std::filesystem::path& file, const std::vector<std::pair<double, float>>& segments) {
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(handle, nullptr) << sf_strerror(nullptr);
  for (const auto& [seconds, level] : segments) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * 48000), level);
    sf_writef_float(handle, samples.data(), static_cast<sf_count_t>(samples.size()));
  }
  sf_close(handle);
}

class StripSilenceTest : public UiTest {
 protected:
  // The session with the track "Vox" holding one clip of sound 1 s, silence 2 s, sound 1 s, placed
  // at 1 s; and "Pad" with an all-sound clip.
  void startWithClips(json switches = json::object()) {
    start({track("Vox"), track("Pad")}, std::move(switches));
    const auto audio = standIn->session()->audioFolder();
    writeSegments(audio / "vox.wav", {{1.0, 0.5f}, {2.0, 0.0f}, {1.0, -0.5f}});
    writeSegments(audio / "pad.wav", {{2.0, 0.25f}});
    standIn->editSession([&](SessionDocument& s) {
      s.files = {StandInAudioFile{"f1", audio / "vox.wav", 192000, 1, 48000},
                 StandInAudioFile{"f2", audio / "pad.wav", 96000, 1, 48000}};
      s.clips = {StandInClip{"c1", "Vox", "f1", "Vox", 48000, 0, 192000},
                 StandInClip{"c2", "Pad", "f2", "Pad", 0, 0, 96000}};
    });
  }
  std::optional<Element> openWindow() {
    if (pressMenu({"Edit", "Strip Silence"}) != AxError::success) return std::nullopt;
    clock.advance(100ms);
    return window("Strip Silence");
  }
  // The sliders within 6 levels, top to bottom, as the helper sorts them.
  std::vector<Element> sliders(const Element& window) {
    std::vector<Element> found;
    std::function<void(const Element&, int)> walk = [&](const Element& e, int depth) {
      if (role(e) == "AXSlider") found.push_back(e);
      if (depth <= 0) return;
      for (const auto& child : children(e)) walk(child, depth - 1);
    };
    walk(window, 6);
    std::stable_sort(found.begin(), found.end(), [&](const Element& a, const Element& b) {
      return ax->copy(a, "AXPosition")->asPoint()->y < ax->copy(b, "AXPosition")->asPoint()->y;
    });
    return found;
  }
};

TEST_F(StripSilenceTest, TheWindowTogglesWithItsDelaysAndShowsFourSlidersTopToBottom) {
  startWithClips();
  ASSERT_EQ(pressMenu({"Edit", "Strip Silence"}), AxError::success);
  clock.advance(99ms);
  EXPECT_FALSE(window("Strip Silence"));
  clock.advance(1ms);
  const auto w = window("Strip Silence");
  ASSERT_TRUE(w);
  EXPECT_EQ(text(*w, "AXSubrole"), "AXFloatingWindow");
  EXPECT_EQ(element(app(), "AXFocusedWindow"), editWindow());
  const auto list = sliders(*w);
  ASSERT_EQ(list.size(), 4u);
  struct Expected {
    double minimum, maximum, value;
    const char* shown;
  };
  const Expected expected[] = {{-96, 0, -48, "-48.0 dB"}, {0, 4000, 1000, "1000 ms"}, {0, 4000, 5, "5 ms"},
                               {0, 4000, 20, "20 ms"}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(number(list[i], "AXMinValue"), expected[i].minimum);
    EXPECT_EQ(number(list[i], "AXMaxValue"), expected[i].maximum);
    EXPECT_EQ(number(list[i], "AXValue"), expected[i].value);
    EXPECT_EQ(text(list[i], "AXValueDescription"), expected[i].shown);
  }
  EXPECT_TRUE(find(*w, 3, "AXButton", "Strip"));
  ASSERT_EQ(pressMenu({"Edit", "Strip Silence"}), AxError::success);
  clock.advance(100ms);
  EXPECT_FALSE(window("Strip Silence"));
}

TEST_F(StripSilenceTest, SlidersStepWritesClampAndTheSettingsStayWithTheSession) {
  startWithClips();
  const auto w = openWindow();
  ASSERT_TRUE(w);
  auto list = sliders(*w);
  // The threshold moves a tenth of a dB per action and stays on its steps.
  for (int i = 0; i < 25; ++i) ASSERT_EQ(ax->perform(list[0], "AXIncrement"), AxError::success);
  EXPECT_DOUBLE_EQ(*number(list[0], "AXValue"), -45.5);
  EXPECT_EQ(text(list[0], "AXValueDescription"), "-45.5 dB");
  ASSERT_EQ(ax->set(list[1], "AXValue", Value::fromNumber(250)), AxError::success);
  EXPECT_EQ(number(list[1], "AXValue"), 250);
  ASSERT_EQ(ax->set(list[2], "AXValue", Value::fromNumber(9000)), AxError::success);
  EXPECT_EQ(number(list[2], "AXValue"), 4000);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(ax->perform(list[3], "AXDecrement"), AxError::success);
  EXPECT_EQ(number(list[3], "AXValue"), 0);
  EXPECT_EQ(standIn->session()->view.stripSilence.minDurationMs, 250);
  ASSERT_EQ(pressMenu({"File", "Save"}), AxError::success);
  const auto saved = SessionDocument::load(standIn->session()->filePath()).view.stripSilence;
  EXPECT_DOUBLE_EQ(saved.thresholdDb, -45.5);
  EXPECT_EQ(saved.minDurationMs, 250);
  EXPECT_EQ(saved.startPadMs, 4000);
  EXPECT_EQ(saved.endPadMs, 0);
}

// A step shows in the tree as it stands (the slider, its text and the label beside it) instead of
// the whole interface being built again; a change of the session from elsewhere in between still
// shows at the next read, as does a change of the interface in the same request.
TEST_F(StripSilenceTest, StepsShowAtOnceAndAChangeFromElsewhereStillShows) {
  startWithClips();
  const auto w = openWindow();
  ASSERT_TRUE(w);
  auto list = sliders(*w);
  // The label beside the minimum duration, the first of the window's texts in milliseconds.
  const auto label = [&]() -> std::string {
    int shown = 0;
    for (const auto& child : children(*w)) {
      const std::string value = text(child, "AXValue").value_or("");
      if (role(child) == "AXStaticText" && value.ends_with(" ms") && ++shown == 1) return value;
    }
    return "none";
  };
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ax->perform(list[1], "AXDecrement"), AxError::success);
  EXPECT_EQ(number(list[1], "AXValue"), 997);
  EXPECT_EQ(text(list[1], "AXValueDescription"), "997 ms");
  EXPECT_EQ(label(), "997 ms");
  EXPECT_EQ(standIn->session()->view.stripSilence.minDurationMs, 997);

  standIn->editSession([](SessionDocument& s) { s.view.stripSilence.minDurationMs = 250; });
  EXPECT_EQ(number(list[1], "AXValue"), 250);
  ASSERT_EQ(ax->perform(list[1], "AXIncrement"), AxError::success);
  EXPECT_EQ(number(list[1], "AXValue"), 251);
  EXPECT_EQ(label(), "251 ms");
  ASSERT_EQ(pressMenu({"Edit", "Strip Silence"}), AxError::success);
  clock.advance(100ms);
  EXPECT_FALSE(window("Strip Silence")) << "the window still closes after steps shown in place";
  EXPECT_EQ(standIn->session()->view.stripSilence.minDurationMs, 251);
}

TEST_F(StripSilenceTest, StripCutsTheSelectedClipsAtTheirSilencesAndTheClipListGrows) {
  startWithClips();
  // The helper's way: one track and all its clips selected through the scripting interface.
  client->selectTracksByName({"Vox"}, PTSLSelectionMode::replace);
  client->selectAllClipsOnTrack("Vox");
  ASSERT_EQ(client->clipList(48000).size(), 2u);
  const auto w = openWindow();
  ASSERT_TRUE(w);
  ASSERT_EQ(ax->perform(*find(*w, 3, "AXButton", "Strip"), "AXPress"), AxError::success);
  const auto clips = standIn->session()->clips;
  ASSERT_EQ(clips.size(), 3u);
  // Sound [0, 1 s) and [3 s, 4 s), widened by 5 ms before and 20 ms after, on the timeline where
  // they played; the all-sound clip on the unselected track is untouched.
  EXPECT_EQ(clips[0].name, "Vox-01");
  EXPECT_EQ(clips[0].sourceStart, 0);
  EXPECT_EQ(clips[0].sourceEnd, 48000 + 960);
  EXPECT_EQ(clips[0].start, 48000);
  EXPECT_EQ(clips[1].name, "Vox-02");
  EXPECT_EQ(clips[1].sourceStart, 144000 - 240);
  EXPECT_EQ(clips[1].sourceEnd, 192000);
  EXPECT_EQ(clips[1].start, 48000 + 144000 - 240);
  EXPECT_EQ(clips[2].name, "Pad");
  EXPECT_EQ(client->clipList(48000).size(), 3u);
  const auto log = workstation().stripSilenceLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_THAT(log[0].tracks, ElementsAre("Vox"));
  EXPECT_EQ(log[0].clipsBefore, 2u);
  EXPECT_EQ(log[0].clipsAfter, 3u);
}

TEST_F(StripSilenceTest, SoundRegionsFollowTheThresholdDurationAndPads) {
  // 10 frames to the millisecond; a loud frame is one at or above the threshold.
  const auto samples = [](std::initializer_list<std::pair<int, float>> runs) {
    std::vector<float> out;
    for (const auto& [frames, level] : runs) out.insert(out.end(), static_cast<std::size_t>(frames), level);
    return out;
  };
  using R = StripSilence::Region;
  struct Case {
    const char* name;
    std::vector<float> audio;
    StandInStripSilence settings;
    std::vector<R> expected;
  };
  const std::vector<Case> cases{
      {"a short gap is not silence", samples({{100, 1}, {50, 0}, {100, 1}}), {-48, 10, 0, 0}, {R{0, 250}}},
      {"a long gap splits", samples({{100, 1}, {150, 0}, {100, 1}}), {-48, 10, 0, 0}, {R{0, 100}, R{250, 350}}},
      {"pads widen and merge", samples({{100, 1}, {150, 0}, {100, 1}}), {-48, 10, 8, 8}, {R{0, 350}}},
      {"pads stay inside the clip", samples({{150, 0}, {100, 1}, {150, 0}}), {-48, 10, 20, 20}, {R{0, 400}}},
      {"all silence leaves nothing", samples({{300, 0.001f}}), {-48, 10, 0, 0}, {}},
      {"the threshold decides what is quiet", samples({{100, 0.1f}, {200, 0.001f}}), {-10, 10, 0, 0}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StripSilence::soundRegions(c.audio, 1, 0, 10, c.settings), c.expected) << c.name;
  }
}

TEST_F(StripSilenceTest, SwitchesStickASliderDropOneMakeStripInertAndKeepTheWindowOpen) {
  startWithClips({{"stripSilenceSliderFaults", {{"threshold", "stuck"}, {"minDuration", "stopsShort"},
                                                {"startPad", "unreadable"}, {"endPad", "noRange"}}},
                  {"stripSilenceStrip", "inert"},
                  {"stripSilenceNeverCloses", true}});
  const auto w = openWindow();
  ASSERT_TRUE(w);
  auto list = sliders(*w);
  ASSERT_EQ(ax->perform(list[0], "AXIncrement"), AxError::success);
  EXPECT_EQ(number(list[0], "AXValue"), -48);
  ASSERT_EQ(ax->set(list[1], "AXValue", Value::fromNumber(4000)), AxError::success);
  EXPECT_EQ(number(list[1], "AXValue"), 3990);
  EXPECT_EQ(ax->copy(list[2], "AXValue").error(), AxError::noValue);
  EXPECT_EQ(ax->copy(list[3], "AXMinValue").error(), AxError::attributeUnsupported);
  client->selectTracksByName({"Vox"}, PTSLSelectionMode::replace);
  client->selectAllClipsOnTrack("Vox");
  ASSERT_EQ(ax->perform(*find(*w, 3, "AXButton", "Strip"), "AXPress"), AxError::success);
  EXPECT_EQ(standIn->session()->clips.size(), 2u);
  ASSERT_EQ(pressMenu({"Edit", "Strip Silence"}), AxError::success);
  clock.advance(1s);
  EXPECT_TRUE(window("Strip Silence"));
  TearDown();

  startWithClips({{"stripSilenceSliders", 3}, {"stripSilenceStrip", "refused"}, {"stripSilenceSubrole", "AXDialog"}});
  const auto dialog = openWindow();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(text(*dialog, "AXSubrole"), "AXDialog");
  EXPECT_EQ(sliders(*dialog).size(), 3u);
  EXPECT_EQ(ax->perform(*find(*dialog, 3, "AXButton", "Strip"), "AXPress"), AxError::cannotComplete);
}

class PanTest : public UiTest {
 protected:
  std::vector<Element> panSliders(const std::string& name) {
    std::vector<Element> result;
    const auto s = strip(name);
    if (!s) return result;
    const auto io = find(*s, 5, [&](const Element& e) { return title(e) == "Audio IO"; });
    if (!io) return result;
    for (const auto& child : children(*io)) {
      if (role(child) == "AXSlider") result.push_back(child);
    }
    return result;
  }
  // The helper's pan drive: at most 60 actions toward the target, stopping when the slider does not
  // move, refuses, or cannot be read; the value reached, rounded.
  std::optional<int> drive(const Element& slider, int target) {
    const auto start = number(slider, "AXValue");
    if (!start) return std::nullopt;
    auto current = static_cast<int>(std::lround(*start));
    for (int actions = 0; actions < 60 && current != target; ++actions) {
      if (ax->perform(slider, current > target ? "AXDecrement" : "AXIncrement") != AxError::success) break;
      const auto read = number(slider, "AXValue");
      if (!read) break;
      const auto next = static_cast<int>(std::lround(*read));
      if (next == current) break;
      current = next;
    }
    return current;
  }
};

TEST_F(PanTest, MonoAndStereoSlidersDriveToTheEndsAndTakeWrites) {
  start({track("Kick"), track("Pad", "TT_Audio", "TF_Stereo")});
  showIOView();
  const auto mono = panSliders("Kick");
  ASSERT_EQ(mono.size(), 1u);
  EXPECT_EQ(text(mono[0], "AXIdentifier"), "panl");
  EXPECT_EQ(drive(mono[0], -100), -100);
  EXPECT_EQ(standIn->session()->track("Kick")->pan, -100);
  const auto stereo = panSliders("Pad");
  ASSERT_EQ(stereo.size(), 2u);
  EXPECT_EQ(text(stereo[1], "AXIdentifier"), "panr");
  EXPECT_EQ(drive(stereo[0], 100), 100);
  EXPECT_EQ(standIn->session()->track("Pad")->pan, 100);
  ASSERT_EQ(ax->set(stereo[1], "AXValue", Value::fromNumber(-30)), AxError::success);
  EXPECT_EQ(standIn->session()->track("Pad")->panRight, -30);
  ASSERT_EQ(ax->set(mono[0], "AXValue", Value::fromNumber(250)), AxError::success);
  EXPECT_EQ(number(mono[0], "AXValue"), 100);
}

TEST_F(PanTest, FaultySlidersEndWhereThePanDriveSeesThem) {
  struct Case {
    const char* fault;
    int target;
    std::optional<int> reached;
  };
  for (const auto& c : {Case{"stopsAt98", 100, 98}, Case{"stuck", 100, 0}, Case{"twoUnitSteps", 100, 100},
                        Case{"unreadable", 100, std::nullopt}}) {
    SCOPED_TRACE(c.fault);
    start({track("Kick"), track("Snare")}, {{"panSliderFaults", {{"Kick", c.fault}}}});
    showIOView();
    EXPECT_EQ(drive(panSliders("Kick")[0], c.target), c.reached);
    // Only the named track's sliders misbehave.
    EXPECT_EQ(drive(panSliders("Snare")[0], c.target), c.target);
    TearDown();
  }
  // Two-unit steps without clamping swing around a target they cannot hit.
  start({track("Kick")}, {{"panSliderFaults", {{"*", "twoUnitSteps"}}}});
  showIOView();
  ASSERT_EQ(ax->set(panSliders("Kick")[0], "AXValue", Value::fromNumber(99)), AxError::success);
  EXPECT_EQ(drive(panSliders("Kick")[0], 100), 99);
}

}  // namespace
}  // namespace standin::ui::testing
