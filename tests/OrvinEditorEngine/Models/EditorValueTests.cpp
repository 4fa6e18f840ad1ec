// The editor's value records: clip edits (move, trims, split, silence trims and splits), decoded
// models, tracks, time ranges and channel rows.
#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "OrvinEditorEngine/Models/ChannelLayout.h"
#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/TimeRange.h"
#include "OrvinEditorEngine/Models/Track.h"
#include "OrvinEditorEngine/Models/TrackModel.h"

namespace orvin::editor {
namespace {

using platform::Uuid;

// A model of `seconds` of 1 kHz-rate audio whose first channel sounds where `loud` says, one base
// bin (100 samples, 0.1 s) per entry; without `loud`, a model without peak data.
std::shared_ptr<const TrackModel> model(double seconds, std::vector<int> loud = {}) {
  // Stays empty when `loud` is empty, which gives a model that cannot say where it sounds, unlike
  // one whose bins are all 0.
  std::vector<std::shared_ptr<const PeakPyramid>> pyramids;
  if (!loud.empty()) {
    std::vector<float> mins, maxs;
    for (int bin : loud) {
      mins.push_back(bin ? -0.8f : 0);
      maxs.push_back(bin ? 0.8f : 0);
    }
    pyramids.push_back(std::make_shared<const PeakPyramid>(mins, maxs, std::vector<float>{}, 100));
  }
  // At 1000 frames per second model(3) has 3000 frames, so a matching `loud` list needs 30 entries
  // of 100 frames.
  return std::make_shared<const TrackModel>(1000.0, static_cast<std::int64_t>(seconds * 1000), 1, pyramids);
}

// The default source of 30 s leaves material on both sides of the window for trims to uncover.
TrackClip clip(double start, double sourceStart, double duration, std::shared_ptr<const TrackModel> m = model(30)) {
  return TrackClip(Uuid::random(), "Kick", start, "/audio/kick.wav", std::move(m), sourceStart, duration);
}

TEST(TrackClipTest, SplitInsideGivesTwoNewClipsAndNothingAtTheEdges) {
  // Covers 2..12 on the timeline and 4..14 in the source. The split point is a timeline position:
  // 3 lies 1 s into the clip, so the left half lasts 1 s and the right one starts at source 5 with
  // 9 s left.
  const TrackClip whole = clip(2, 4, 10);
  const auto halves = whole.split(3);
  ASSERT_TRUE(halves);
  const auto& [left, right] = *halves;
  EXPECT_EQ((std::vector{left.startTime, left.sourceStart, left.duration}), (std::vector<double>{2, 4, 1}));
  EXPECT_EQ((std::vector{right.startTime, right.sourceStart, right.duration}), (std::vector<double>{3, 5, 9}));
  EXPECT_NE(left.id, whole.id);
  EXPECT_NE(right.id, whole.id);
  EXPECT_NE(left.id, right.id);
  EXPECT_EQ(left.model, whole.model);  // shared, not copied
  // A cut at either edge, 2 or 12, would leave a half of no length, so there is no result.
  EXPECT_FALSE(whole.split(2));
  EXPECT_FALSE(whole.split(12));
}

TEST(TrackClipTest, TrimsStayInsideTheSourceAndKeepTheMinimum) {
  const TrackClip c = clip(10, 4, 6);  // timeline 10..16, source 4..10 of 30 s
  struct Case {
    const char* what;
    TrackClip trimmed;
    double start, sourceStart, duration;
  };
  // The trims take a timeline position and a minimum duration. A start trim holds the end at 16:
  // asked for 0, it can uncover just the 4 s before the window and stops at 6; asked for 20 with a
  // minimum of 0.5, it stops at 15.5, source 4 + 5.5 = 9.5. An end trim holds the start: the
  // source has 30 - 4 = 26 s to give.
  const Case cases[] = {
      {"start before the source", c.trimmedStart(0, 0.05), 6, 0, 10},
      {"start past the end", c.trimmedStart(20, 0.5), 15.5, 9.5, 0.5},
      {"start inside", c.trimmedStart(11, 0.05), 11, 5, 5},
      {"end past the material", c.trimmedEnd(100, 0.05), 10, 4, 26},
      {"end before the minimum", c.trimmedEnd(9, 0.5), 10, 4, 0.5},
      {"move keeps the window", c.movedTo(-3), -3, 4, 6},
  };
  for (const Case& k : cases) {
    // Trims and moves change the same clip and keep its id, whereas a split makes new ones.
    EXPECT_EQ(k.trimmed.id, c.id) << k.what;
    EXPECT_DOUBLE_EQ(k.trimmed.startTime, k.start) << k.what;
    EXPECT_DOUBLE_EQ(k.trimmed.sourceStart, k.sourceStart) << k.what;
    EXPECT_DOUBLE_EQ(k.trimmed.duration, k.duration) << k.what;
  }
  // Less source than the minimum after sourceStart: the source's end wins.
  EXPECT_NEAR(clip(0, 29.8, 0.2).trimmedEnd(0, 0.5).duration, 0.2, 1e-9);
  // Without a duration the clip plays the rest of its source, never a negative length.
  EXPECT_DOUBLE_EQ(TrackClip(Uuid::random(), "x", 0, "/a.wav", model(30), 31).duration, 0);
  EXPECT_DOUBLE_EQ(TrackClip(Uuid::random(), "x", 0, "/a.wav", model(30), 10).duration, 20);
}

TEST(TrackClipTest, SilenceEditsFollowTheFirstChannelsSoundingStretches) {
  // 0.0-0.5 s quiet, 0.5-1.0 s loud, 1.0-2.0 s quiet, 2.0-2.5 s loud, 2.5-3.0 s quiet.
  const auto m = model(3, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0});
  // Without a source start or duration the clip plays all 3 s, here at 7..10 on the timeline.
  const TrackClip c = TrackClip(Uuid::random(), "Vox", 7, "/vox.wav", m);

  // The first sound is 0.5 s into the source, so the start and the source start both move by 0.5
  // and the audio keeps its place on the timeline.
  const TrackClip lead = c.trimmedLeadingSilence(std::nullopt, 0.5, 0.3);
  EXPECT_DOUBLE_EQ(lead.startTime, 7.5);
  EXPECT_DOUBLE_EQ(lead.sourceStart, 0.5);
  EXPECT_EQ(lead.id, c.id);
  // The last sound ends at source 2.5, which is 7 + 2.5 on the timeline.
  const TrackClip tail = c.trimmedTrailingSilence(std::nullopt, 0.5, 0.3);
  EXPECT_DOUBLE_EQ(tail.endTime(), 9.5);

  // One piece for each sounding stretch, placed where it was heard: the second begins at source
  // 2.0, so at 7 + 2.0 = 9.0.
  const std::vector<TrackClip> pieces = c.segments(std::nullopt, 0.5, 0.3);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_DOUBLE_EQ(pieces[0].startTime, 7.5);
  EXPECT_DOUBLE_EQ(pieces[0].duration, 0.5);
  EXPECT_DOUBLE_EQ(pieces[1].startTime, 9.0);
  EXPECT_DOUBLE_EQ(pieces[1].sourceStart, 2.0);
  EXPECT_NE(pieces[0].id, c.id);

  // Sound already at the left edge, no peak data, or an all-silent source.
  EXPECT_EQ(lead.trimmedLeadingSilence(std::nullopt, 0.5, 0.3), lead);
  // Missing peak data does not count as silence: the clip comes back whole, id included. The
  // all-silent source below gives no pieces at all.
  const TrackClip bare = TrackClip(Uuid::random(), "x", 0, "/x.wav", model(3));
  EXPECT_EQ(bare.trimmedLeadingSilence(std::nullopt, 0.5, 0.3), bare);
  EXPECT_EQ(bare.segments(std::nullopt, 0.5, 0.3), std::vector{bare});
  const TrackClip silent = TrackClip(Uuid::random(), "x", 0, "/x.wav", model(1, std::vector<int>(10, 0)));
  EXPECT_TRUE(silent.segments(std::nullopt, 0.5, 0.3).empty());
}

TEST(TrackModelTest, DurationAndEqualityByValue) {
  EXPECT_DOUBLE_EQ(TrackModel(48000, 96000, 2, {}).duration(), 2.0);
  // A rate of 0 or NaN gives a duration of 0 instead of letting infinity or NaN out of the
  // division.
  EXPECT_EQ(TrackModel(0, 96000, 2, {}).duration(), 0);
  EXPECT_EQ(TrackModel(std::nan(""), 96000, 2, {}).duration(), 0);
  // NaN is unequal to itself, so equality by value makes these two differ.
  EXPECT_NE(TrackModel(std::nan(""), 1, 1, {}), TrackModel(std::nan(""), 1, 1, {}));

  // Each call allocates a new pyramid, so a and b share no pointer and can be equal only by
  // content.
  const auto pyramid = [] {
    return std::make_shared<const PeakPyramid>(std::vector<float>{-1}, std::vector<float>{1}, std::vector<float>{},
                                               256);
  };
  const TrackModel a(48000, 256, 1, {pyramid()});
  const TrackModel b(48000, 256, 1, {pyramid()});
  EXPECT_EQ(a, b);  // separate but equal pyramids
  EXPECT_EQ(std::hash<TrackModel>{}(a), std::hash<TrackModel>{}(b));
  EXPECT_NE(a, TrackModel(48000, 256, 1, {}));

  // Clips compare their models by value, so a re-decoded file makes an equal clip.
  const Uuid id = Uuid::random();
  const TrackClip x(id, "c", 0, "/a.wav", std::make_shared<const TrackModel>(a));
  const TrackClip y(id, "c", 0, "/a.wav", std::make_shared<const TrackModel>(b));
  EXPECT_EQ(x, y);
  EXPECT_EQ(std::hash<TrackClip>{}(x), std::hash<TrackClip>{}(y));
  EXPECT_EQ(x.movedTo(-0.0).startTime, 0.0);
  // -0.0 equals 0.0 but has other bits. Equal clips must hash alike, so the hash cannot be taken
  // from the raw bits of the start time.
  EXPECT_EQ(std::hash<TrackClip>{}(x.movedTo(-0.0)), std::hash<TrackClip>{}(x));
}

TEST(TrackTest, SourceNameDefaultsToTheNameAndEqualityCoversEveryField) {
  const Track plain(Uuid::random(), "Bass", {}, 0, {"Bass", 0x3366FF});
  EXPECT_EQ(plain.sourceName, "Bass");
  // The copy keeps its id, so the inequality comes from the name alone.
  Track renamed = plain;
  renamed.name = "Bass DI";
  EXPECT_NE(renamed, plain);
  EXPECT_EQ(Track(plain.id, "Bass", {}, 0, {"Bass", 0x3366FF}, "bass_01.wav").sourceName, "bass_01.wav");
  std::unordered_set<Track> set{plain, plain};
  EXPECT_EQ(set.size(), 1u);
}

TEST(TimeRangeTest, OrderedHalfOpenAndClamped) {
  // Bounds given in reverse are put in order.
  const TimeRange r = TimeRange::from(5, 2);
  EXPECT_EQ(r, (TimeRange{2, 5}));
  EXPECT_DOUBLE_EQ(r.duration(), 3);
  EXPECT_TRUE(r.contains(2));
  EXPECT_FALSE(r.contains(5));
  EXPECT_TRUE(TimeRange::from(1, 1).isEmpty());
  EXPECT_EQ(r.clamped(0, 3), (TimeRange{2, 3}));
  // A range wholly outside the limits has both ends pulled to the nearer limit, which leaves it
  // empty and not reversed.
  EXPECT_EQ(TimeRange::from(4, 5).clamped(0, 3), (TimeRange{3, 3}));
}

TEST(ChannelLayoutTest, RowsShareTheHeightWithSpacing) {
  // Arguments are row, row count, total height and spacing. Two rows share 100 - 4 = 96, so each
  // is 48 high and the second starts at 48 + 4 = 52.
  EXPECT_EQ(ChannelLayout::lane(1, 2, 100, 4), (ChannelLayout::Row{52, 48}));
  EXPECT_EQ(ChannelLayout::lane(0, 1, 80, 4), (ChannelLayout::Row{0, 80}));
  // (4 - 2 * 4) / 3 is negative. The height becomes 0 before the offset is worked out, so row 2
  // starts at 2 * (0 + 4) = 8.
  EXPECT_EQ(ChannelLayout::lane(2, 3, 4, 4), (ChannelLayout::Row{8, 0}));  // negative height -> 0
  EXPECT_EQ(ChannelLayout::lane(0, 0, 100, 4), (ChannelLayout::Row{0, 0}));
}

}  // namespace
}  // namespace orvin::editor
