// The clip card's gestures against a real engine: clicks routed by their modifiers, body drags that
// move or sweep and keep the lane and the overlay with the card, and trims previewed within the
// source and committed through the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "OrvinEditorEngine/Views/Timeline/Track/ClipCardController.h"
#include "tests/OrvinEditorEngine/Support/EngineHarness.h"

namespace orvin::editor {
namespace {

using testing::EngineHarness;
using testing::makeClip;
using testing::makeModel;
using testing::makeTrack;
namespace Flag = platform::ModifierFlag;

struct ClipCard : ::testing::Test {
  ClipCard() {
    h.engine.replaceTracks({makeTrack("a", {makeClip(2, 4, makeModel(10), 1)}), makeTrack("b", {}, 1)});
    h.settle();
  }
  const TrackClip& clip() const { return h.engine.tracks()[0].clips[0]; }
  ClipCardController::Inputs inputs(double pps = 100, bool horizontal = true, bool lane = true) const {
    return {clip(), pps, true, horizontal, lane};
  }
  // Every report as a line, so a test reads the card's conversation with the lane and the overlay.
  void record(ClipCardController& card) {
    auto& r = card.reports;
    r.onBodyDragChanged = [this](double dy) { log.push_back("lane dy " + num(dy)); };
    r.onBodyDragEnded = [this](double dx, double dy) { log.push_back("lane end " + num(dx) + "," + num(dy)); };
    r.onBodyDragReset = [this] { log.push_back("lane reset"); };
    r.onSelectChanged = [this](double a, double b) { log.push_back("sweep " + num(a) + "-" + num(b)); };
    r.onSelectEnded = [this](double a, double b) { log.push_back("sweep end " + num(a) + "-" + num(b)); };
    r.onSelectReset = [this] { log.push_back("sweep reset"); };
    r.onOverride = [this](const ClipPreview& p) {
      log.push_back("override " + num(p.previewStartTime) + "+" + num(p.previewDuration) + " src " +
                    num(p.previewSourceStart) + " at " + num(p.offsetX) + "," + num(p.offsetY));
    };
    r.onOverrideEnded = [this] { log.push_back("override ended"); };
    r.onOverrideCancelled = [this] { log.push_back("override cancelled"); };
  }
  static std::string num(double v) {
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }

  EngineHarness h;
  std::vector<std::string> log;
};

TEST_F(ClipCard, AClickIsRoutedByTheModifiersHeldAtItsEnd) {
  struct Case {
    const char* name;
    platform::EventFlags modifiers;
    double x;
    bool selectsClip;
    std::vector<double> seeks;
  };
  const std::vector<Case> cases{
      {"plain: select, then seek", 0, 350, true, {3.5}},
      {"plain left of time 0 seeks to 0", 0, -40, true, {0}},
      {"Option seeks only", Flag::option, 350, false, {3.5}},
      {"Option-Command seeks only", Flag::option | Flag::command, 350, false, {3.5}},
      {"Control selects without seeking", Flag::control, 350, true, {}},
  };
  for (const auto& c : cases) {
    h.engine.selectClip(std::nullopt);
    h.engine.selectRange(1, 2);
    h.player->seeks.clear();
    ClipCardController card(h.engine, inputs());
    card.bodyMoved(3, 2, c.x - 3, c.x, c.modifiers);  // under 6 pt: still a click
    card.bodyReleased(3, 2, c.x - 3, c.x, c.modifiers);
    EXPECT_EQ(h.engine.selectedClipID() == clip().id, c.selectsClip) << c.name;
    EXPECT_EQ(h.engine.selection().has_value(), !c.selectsClip) << c.name << ": a selecting click clears the range";
    EXPECT_EQ(h.player->seeks, c.seeks) << c.name;
  }
  // Command toggles the clip's track instead of selecting the clip.
  h.engine.selectTrack(std::nullopt);
  ClipCardController card(h.engine, inputs(0));
  card.bodyReleased(0, 0, 10, 10, Flag::command);
  EXPECT_FALSE(h.engine.selectedClipID().has_value());
  EXPECT_TRUE(h.engine.selectedTrackIDs().contains(h.engine.tracks()[0].id));
  h.player->seeks.clear();
  card.bodyReleased(0, 0, 10, 10, 0);  // no zoom: selects but cannot seek
  EXPECT_TRUE(h.player->seeks.empty());
}

TEST_F(ClipCard, AMoveKeepsTheLaneTheOverlayAndTheCardTogetherToTheRelease) {
  ClipCardController card(h.engine, inputs());
  record(card);
  card.bodyMoved(1, 4, 0, 0, 0);  // before the decision the card already follows vertically
  EXPECT_EQ(card.verticalOffset(), 4);
  EXPECT_TRUE(log.empty());
  card.bodyMoved(2, 30, 0, 0, 0);             // decided once: a vertical move
  card.bodyMoved(2, 3, 0, 0, Flag::control);  // back within 6 pt: still reported; Control now changes nothing
  EXPECT_TRUE(card.isLifted(false));
  EXPECT_FALSE(card.isLifted(true));
  EXPECT_EQ(card.horizontalOffset(), 2);
  EXPECT_EQ(card.verticalOffset(), 3);
  card.bodyReleased(2, 3, 0, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "lane dy 30", "override 2+4 src 1 at 2,30",
                     "lane dy 3", "override 2+4 src 1 at 2,3",
                     "lane end 2,3", "override ended",
                     "lane reset", "sweep reset", "override cancelled"}));
  EXPECT_FALSE(card.dragMode().has_value());
  EXPECT_EQ(card.verticalOffset(), 0);
}

TEST_F(ClipCard, ABodyDragSweepsARangeWhenTheDominantMoveIsNotAllowed) {
  ClipCardController card(h.engine, inputs(100, false, true));
  record(card);
  card.bodyMoved(40, 5, 250, 290, 0);  // horizontal on a card that may only change lanes
  EXPECT_EQ(card.verticalOffset(), 0);
  card.bodyMoved(60, 40, 250, 310, 0);  // the mode holds though the drag turns vertical
  card.bodyReleased(60, 40, 250, 310, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"sweep 250-290", "sweep 250-310", "sweep end 250-310", "lane reset",
                                           "sweep reset", "override cancelled"}));
  EXPECT_FALSE(h.player->seeks.size() > 0);

  log.clear();
  ClipCardController laneOnly(h.engine, inputs(100, false, true));
  record(laneOnly);
  laneOnly.bodyMoved(3, 20, 0, 0, 0);  // vertical: moves, but never in time
  EXPECT_EQ(laneOnly.horizontalOffset(), 0);
  EXPECT_EQ(log.at(1), "override 2+4 src 1 at 0,20");
  laneOnly.bodyCancelled();
  EXPECT_EQ(log.back(), "override cancelled");
}

TEST_F(ClipCard, TrimsPreviewWithinTheSourceAndCommitThroughTheEngine) {
  // The clip plays source 1–5 s of a 10 s file from 2 s on, at 100 pt/s.
  struct Case {
    const char* name;
    bool leading;
    double dx;
    double start, duration, sourceStart;
  };
  const std::vector<Case> cases{
      {"leading right", true, 100, 3, 3, 2},
      {"leading past the end stops 0.05 s short", true, 1000, 5.95, 0.05, 4.95},
      {"leading left stops at the source's beginning", true, -500, 1, 5, 0},
      {"trailing left stops at 0.05 s", false, -1000, 2, 0.05, 1},
      {"trailing right stops at the source's end", false, 1000, 2, 9, 1},
  };
  for (const auto& c : cases) {
    ClipCardController card(h.engine, inputs());
    card.trimMoved(c.leading, c.dx);
    const TrackClip preview = card.previewClip();
    EXPECT_NEAR(preview.startTime, c.start, 1e-9) << c.name;
    EXPECT_NEAR(preview.duration, c.duration, 1e-9) << c.name;
    EXPECT_NEAR(preview.sourceStart, c.sourceStart, 1e-9) << c.name;
    EXPECT_NEAR(card.cardWidth(), c.duration * 100, 1e-6) << c.name;
    // The edge not trimmed stays where it is.
    EXPECT_NEAR(clip().startTime * 100 + card.horizontalOffset() + card.cardWidth(),
                c.leading ? 600 : 200 + c.duration * 100, 1e-6)
        << c.name;
    card.trimCancelled();
    EXPECT_EQ(card.previewClip(), clip());
  }

  ClipCardController card(h.engine, inputs());
  record(card);
  card.trimMoved(true, 50);
  card.trimReleased(true, 50);
  EXPECT_EQ(log, (std::vector<std::string>{"override 2.5+3.5 src 1.5 at 0,0", "override ended", "override cancelled"}));
  EXPECT_DOUBLE_EQ(clip().startTime, 3);  // the engine snaps the commit to its 1-s grid
  EXPECT_DOUBLE_EQ(clip().endTime(), 6);

  card.setInputs(inputs(0));  // without a usable zoom nothing is committed
  card.trimMoved(false, 50);
  card.trimReleased(false, 50);
  EXPECT_DOUBLE_EQ(clip().endTime(), 6);
}

TEST_F(ClipCard, SampleWindowsAndWidthsAreGuardedAgainstUndrawableValues) {
  ClipCardController card(h.engine, inputs());
  const auto window = card.sampleWindow();
  ASSERT_TRUE(window.has_value());
  EXPECT_EQ(window->offset, 1000);
  EXPECT_EQ(window->count, 4000);
  EXPECT_DOUBLE_EQ(window->samplesPerPixel, 10);

  for (const double pps : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    card.setInputs(inputs(pps));
    EXPECT_EQ(card.cardWidth(), 0) << pps;
    EXPECT_FALSE(card.sampleWindow().has_value()) << pps;
    card.trimMoved(true, 30);
    EXPECT_EQ(card.previewClip(), clip()) << pps;
    card.trimCancelled();
  }
  // A clip whose sample count would not fit 64 bits draws no waveform rather than a wrapped one.
  TrackClip huge = clip();
  huge.duration = 1e300;
  card.setInputs({huge, 20000, true, true, true});
  EXPECT_FALSE(card.sampleWindow().has_value());
}

}  // namespace
}  // namespace orvin::editor
