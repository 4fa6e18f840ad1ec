// Peak pyramids: the levels built from the base bins, range queries reading coarse levels where
// they fit, the zoom-to-level rule, and the builder's bins independent of how samples arrive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/PyramidArrayPool.h"
#include "OrvinEditorEngine/Models/VDSPPyramidBuilder.h"

namespace orvin::editor {
namespace {

// Five 256-sample base bins whose extremes identify the bin: bin i spans [-(i+1), i+1].
PeakPyramid fiveBins() { return PeakPyramid({-1, -2, -3, -4, -5}, {1, 2, 3, 4, 5}, {}, 256); }

TEST(PeakPyramidTest, LevelsHalveTheBinsUntilOneIsLeft) {
  const PeakPyramid pyramid = fiveBins();
  ASSERT_EQ(pyramid.levelCount(), 4u);
  const std::size_t expectedBins[] = {5, 3, 2, 1};
  for (std::size_t level = 0; level < 4; ++level) {
    EXPECT_EQ(pyramid.binCount(level), expectedBins[level]) << level;
    EXPECT_EQ(pyramid.binSize(level), 256 << level) << level;
  }
  // The odd tail stands alone: level 1 bin 2 and level 2 bin 1 are base bin 4.
  EXPECT_EQ(pyramid.peak(1, 2), (WaveformPeak{-5, 5}));
  EXPECT_EQ(pyramid.peak(2, 1), (WaveformPeak{-5, 5}));
  EXPECT_EQ(pyramid.peak(1, 0), (WaveformPeak{-2, 2}));
  EXPECT_EQ(pyramid.peak(3, 0), (WaveformPeak{-5, 5}));
  EXPECT_FALSE(pyramid.hasRMS());
  for (const Level& level : pyramid.levels()) EXPECT_TRUE(level.rms.empty());

  EXPECT_EQ(PeakPyramid({}, {}, {}, 256).levelCount(), 1u);
  EXPECT_EQ(PeakPyramid({0}, {0}, {}, 256).levelCount(), 1u);
  EXPECT_EQ(PeakPyramid({0, 0}, {0, 0}, {}, 256).levelCount(), 2u);
}

TEST(PeakPyramidTest, RmsPairsCombineAsThePowerMean) {
  const PeakPyramid pyramid({0, 0, 0}, {0, 0, 0}, {0.3f, 0.4f, 0.7f}, 256);
  ASSERT_TRUE(pyramid.hasRMS());
  EXPECT_NEAR(pyramid.rms(1, 0), std::sqrt(0.125), 1e-6);
  EXPECT_FLOAT_EQ(pyramid.rms(1, 1), 0.7f);
}

TEST(PeakPyramidTest, PeakOverSampleRangesWithBaseBinsOf256) {
  const PeakPyramid pyramid = fiveBins();
  struct Case {
    std::int64_t lower;
    std::int64_t upper;
    std::optional<WaveformPeak> expected;
  };
  const Case cases[] = {
      {0, 1280, WaveformPeak{-5, 5}},   // level 2 bin 0, then base bin 4
      {0, 1024, WaveformPeak{-4, 4}},   // level 2 bin 0 alone
      {300, 301, WaveformPeak{-2, 2}},  // base bin 1 only
      {-50, 100, WaveformPeak{-1, 1}},  // negative start counts as 0
      {1280, 2000, std::nullopt},       // past the last bin
      {1200, 99999, WaveformPeak{-5, 5}},
      {256, 768, WaveformPeak{-3, 3}},  // bins 1 and 2: unaligned for level 1
      {5, 5, std::nullopt},             // empty
      {-10, 0, std::nullopt},           // ends at 0
      {600, 300, std::nullopt},         // reversed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pyramid.peakInSampleRange(c.lower, c.upper), c.expected) << c.lower << " ..< " << c.upper;
  }
  EXPECT_EQ(PeakPyramid().peakInSampleRange(0, 100), std::nullopt);
  EXPECT_EQ(PeakPyramid({}, {}, {}, 256).peakInSampleRange(0, 100), std::nullopt);
  EXPECT_EQ(PeakPyramid({-1}, {1}, {}, 0).peakInSampleRange(0, 100), std::nullopt);
}

TEST(PeakPyramidTest, NaNBinsNeverWin) {
  const float nan = std::nanf("");
  const PeakPyramid pyramid({nan, -0.5f}, {nan, 0.5f}, {}, 256);
  EXPECT_EQ(pyramid.peakInSampleRange(0, 512), (WaveformPeak{-0.5f, 0.5f}));    // through level 1
  EXPECT_EQ(pyramid.peakInSampleRange(256, 512), (WaveformPeak{-0.5f, 0.5f}));  // base bin 1 alone
}

TEST(PeakPyramidTest, LevelForZoomReadsBinsNoWiderThanAColumn) {
  const PeakPyramid pyramid = fiveBins();  // levels of 256, 512, 1024 and 2048 samples
  const std::pair<double, std::size_t> cases[] = {{1, 0},    {256, 0},  {511, 0},  {512, 1},
                                                  {1000, 1}, {1024, 2}, {2048, 3}, {1e12, 3}};
  for (const auto& [samplesPerPixel, level] : cases)
    EXPECT_EQ(pyramid.levelForSamplesPerPixel(samplesPerPixel), level) << samplesPerPixel;
  EXPECT_EQ(PeakPyramid({}, {}, {}, 256).levelForSamplesPerPixel(1e9), 0u);
}

std::vector<float> ramp(std::size_t count) {
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = std::sin(static_cast<float>(i) * 0.37f) * (1.0f + i % 7);
  return samples;
}

TEST(VDSPPyramidBuilderTest, BinsDependOnlyOnTheSampleSequence) {
  const std::vector<float> samples = ramp(1000);
  VDSPPyramidBuilder whole(256, true);
  whole.append(samples);
  VDSPPyramidBuilder pieces(256, true);
  pieces.reserveCapacity(4);
  pieces.append(std::span(samples).first(100));
  pieces.append({});
  pieces.append(std::span(samples).subspan(100, 300));
  pieces.append(std::span(samples).subspan(400));
  const auto a = whole.makePyramid();
  const auto b = pieces.makePyramid();
  EXPECT_EQ(a->levels(), b->levels());
  ASSERT_EQ(a->binCount(0), 4u);  // three full bins and a last one of 232 samples

  const std::span<const float> last = std::span(samples).subspan(768);
  float low = last[0], high = last[0];
  double squares = 0;
  for (float s : last) {
    low = std::min(low, s);
    high = std::max(high, s);
    squares += double(s) * s;
  }
  EXPECT_EQ(a->peak(0, 3), (WaveformPeak{low, high}));
  EXPECT_NEAR(a->rms(0, 3), std::sqrt(squares / 232), 1e-5);
}

// Levels equal bit for bit, NaNs and the signs of zeros included.
bool sameBits(const std::vector<Level>& a, const std::vector<Level>& b) {
  const auto same = [](const std::vector<float>& x, const std::vector<float>& y) {
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0);
  };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].binSize != b[i].binSize || !same(a[i].mins, b[i].mins) || !same(a[i].maxs, b[i].maxs) ||
        !same(a[i].rms, b[i].rms)) {
      return false;
    }
  }
  return true;
}

// A stereo run reduced in place, interleaved (with eight-wide vectors where the processor has
// them), gives bit for bit the bins of the split channels, for bin sizes with and without whole
// groups of eight, with a tail the split path takes, and for awkward samples: zeros of both signs
// (the first of equal extremes stays), infinities and NaNs, also as a bin's first sample.
TEST(VDSPPyramidBuilderTest, InterleavedStereoBinsEqualTheSplitChannels) {
  const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
  const float awkward[] = {0.0f, -0.0f, 0.0f, 1.5f, -0.0f, nan, -inf, 0.25f, -0.0f, 0.0f, inf, -2.0f, nan};
  for (const bool plain : {true, false}) {
    for (const std::int64_t binSize : {256, 20, 13, 8, 3, 1}) {
      SCOPED_TRACE(testing::Message() << (plain ? "tones, " : "awkward samples, ") << binSize);
      const std::size_t frames = 1000;
      std::vector<float> interleaved(2 * frames), left(frames), right(frames);
      for (std::size_t i = 0; i < frames; ++i) {
        if (plain) {
          left[i] = static_cast<float>(std::sin(0.37 * double(i)) * 0.9);
          right[i] = static_cast<float>(std::cos(0.11 * double(i)) * (i % 7 == 0 ? -1.3 : 0.4));
        } else {
          left[i] = awkward[(i * 7) % std::size(awkward)];
          right[i] = awkward[(i * 5 + 3) % std::size(awkward)] * (i % 11 == 0 ? -1.0f : 1.0f);
        }
        interleaved[2 * i] = left[i];
        interleaved[2 * i + 1] = right[i];
      }
      VDSPPyramidBuilder splitLeft(binSize, true), splitRight(binSize, true);
      splitLeft.append(left);
      splitRight.append(right);
      VDSPPyramidBuilder inPlaceLeft(binSize, true), inPlaceRight(binSize, true);
      const std::size_t taken =
          VDSPPyramidBuilder::appendStereoBins(inPlaceLeft, inPlaceRight, interleaved.data(), frames);
      EXPECT_EQ(taken, frames - frames % static_cast<std::size_t>(binSize));
      inPlaceLeft.append(std::span(left).subspan(taken));
      inPlaceRight.append(std::span(right).subspan(taken));
      if (taken < frames) {
        EXPECT_EQ(VDSPPyramidBuilder::appendStereoBins(inPlaceLeft, inPlaceRight, interleaved.data(), frames), 0u)
            << "a builder holding an incomplete bin takes nothing in place";
      }
      EXPECT_TRUE(sameBits(splitLeft.makePyramid()->levels(), inPlaceLeft.makePyramid()->levels()));
      EXPECT_TRUE(sameBits(splitRight.makePyramid()->levels(), inPlaceRight.makePyramid()->levels()));
    }
  }
}

TEST(VDSPPyramidBuilderTest, WithoutRmsEveryLevelLeavesItEmpty) {
  VDSPPyramidBuilder builder(4, false);
  builder.append(ramp(40));
  const auto pyramid = builder.makePyramid();
  EXPECT_FALSE(pyramid->hasRMS());
  EXPECT_EQ(pyramid->binCount(0), 10u);
  VDSPPyramidBuilder empty(256, true);
  const auto nothing = empty.makePyramid();
  ASSERT_EQ(nothing->levelCount(), 1u);
  EXPECT_EQ(nothing->binCount(0), 0u);
}

TEST(PyramidArrayPoolTest, KeepsRoomWithinItsLimitAndHandsItOutToFittingRequests) {
  PyramidArrayPool pool(100 * 1024);
  std::vector<float> large = pool.take(10'000);
  EXPECT_GE(large.capacity(), 10'000u);
  large.assign(10'000, 1.0f);
  const float* room = large.data();
  pool.giveBack(std::move(large));
  EXPECT_EQ(pool.bytesKept(), 40'000u);

  EXPECT_NE(pool.take(4'000).data(), room) << "a request under half the room takes a new array";
  const std::vector<float> again = pool.take(9'000);
  EXPECT_EQ(again.data(), room);
  EXPECT_TRUE(again.empty()) << "the old values are gone";
  EXPECT_EQ(pool.bytesKept(), 0u);

  pool.giveBack(pool.take(20'000));
  pool.giveBack(pool.take(10'000));  // 80,000 + 40,000 bytes: past the limit, freed
  pool.giveBack(pool.take(100));     // too small to keep
  EXPECT_EQ(pool.bytesKept(), 80'000u);
}

// A pyramid built into a dropped pyramid's arrays holds exactly the bins of one built without a
// pool: nothing of the old values shows through, on any level.
TEST(PyramidArrayPoolTest, PyramidsBuiltIntoRecycledArraysEqualFreshOnes) {
  const auto pool = std::make_shared<PyramidArrayPool>();
  const auto build = [](std::shared_ptr<PyramidArrayPool> arrays, const std::vector<float>& samples) {
    VDSPPyramidBuilder builder(8, true, std::move(arrays));
    builder.reserveCapacity(static_cast<std::int64_t>(samples.size() / 8 + 1));
    builder.append(samples);
    return builder.makePyramid();
  };
  std::vector<float> loud(80'000, 5.0f);
  loud[12'345] = -7.0f;
  auto first = build(pool, loud);
  const float* firstBase = first->mins(0).data();
  first.reset();
  ASSERT_GT(pool->bytesKept(), 0u);

  const std::vector<float> quiet = ramp(70'000);
  const auto recycled = build(pool, quiet);
  EXPECT_EQ(recycled->mins(0).data(), firstBase) << "the base bins reuse the dropped pyramid's room";
  EXPECT_EQ(recycled->levels(), build(nullptr, quiet)->levels());
}

}  // namespace
}  // namespace orvin::editor
