#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>

#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Views/Waveform/TileBufferPool.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformColumnFill.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformTileCache.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformTilePolicy.h"
#include "WaveformTestPyramids.h"

namespace orvin::editor {
namespace {

using Quality = WaveformTileCache::Quality;
using waveformtest::clipID;
using waveformtest::rampPyramid;

TEST(WaveformTilePolicyTests, capacityClassesArePowersOfTwoAtLeastOne) {
  const std::map<std::int64_t, std::int64_t> expected = {{-5, 1}, {0, 1}, {1, 1},      {2, 2},       {3, 4},
                                                         {64, 64}, {65, 128}, {1000, 1024}, {1024, 1024}, {1025, 2048}};
  for (const auto& [count, capacity] : expected) EXPECT_EQ(WaveformTilePolicy::capacityClass(count), capacity) << count;
}

TEST(WaveformTilePolicyTests, coarseTilesCoverTheRangeInAtMost64AlignedColumns) {
  using WaveformColdFallbackPolicy::CoarseTile;
  using WaveformColdFallbackPolicy::coarseTile;
  EXPECT_EQ(coarseTile(0, 100, 256), (CoarseTile{512, 0, 50, 2}));
  EXPECT_EQ(coarseTile(10, 73, 256), (CoarseTile{256, 10, 63, 1}));
  EXPECT_EQ(coarseTile(0, 64, 256), (CoarseTile{512, 0, 32, 2}));
  EXPECT_EQ(coarseTile(5, 133, 100), (CoarseTile{400, 1, 33, 4}));  // unaligned: one column more
  EXPECT_EQ(coarseTile(0, std::int64_t{1} << 35, 1), (CoarseTile{std::int64_t{1} << 30, 0, 32, std::int64_t{1} << 30}));
  for (const auto& [lower, upper, s] : {std::tuple{5L, 5L, 1.0}, {-1L, 5L, 1.0}, {0L, 5L, 0.0}, {0L, 5L, -2.0},
                                        {0L, 5L, std::numeric_limits<double>::quiet_NaN()}}) {
    EXPECT_FALSE(coarseTile(lower, upper, s)) << lower << ' ' << upper << ' ' << s;
  }
  // Beyond 2^30 × 64 columns the factor is capped and no tile covers the range.
  EXPECT_FALSE(coarseTile(0, std::int64_t{1} << 40, 1));
}

TEST(WaveformTilePolicyTests, coldFallbackIsOnOnlyForOne) {
  using Configuration = WaveformColdFallbackPolicy::Configuration;
  const std::string name(WaveformColdFallbackPolicy::kEnvironmentVariable);
  EXPECT_TRUE(Configuration::fromEnvironment({{name, "1"}}).isEnabled);
  for (const char* value : {"0", "", "true", "yes", " 1"}) {
    EXPECT_FALSE(Configuration::fromEnvironment({{name, value}}).isEnabled) << value;
  }
  EXPECT_FALSE(Configuration::fromEnvironment({}).isEnabled);
}

TEST(TileBufferPoolTests, storagesAreReusedByClassWithinTwoPerClassAndEightMiB) {
  TileBufferPool pool;
  BufferStorage first = pool.makeStorage(100);
  EXPECT_EQ(first.capacity(), 128);
  EXPECT_EQ(first.byteSize(), 1536);
  const auto* buffer = first.columns.get();
  pool.recycle(std::move(first));
  EXPECT_EQ(pool.pooledBytes(), 1536);
  EXPECT_EQ(pool.makeStorage(70).columns.get(), buffer);
  EXPECT_EQ(pool.pooledBytes(), 0);
  EXPECT_EQ(pool.makeStorage(129).capacity(), 256);
  EXPECT_EQ(pool.allocationCount(), 2);
  EXPECT_EQ(pool.makeStorage(0).byteSize(), 12);

  // Two per class; the third goes. The one put back last comes out first.
  BufferStorage a = pool.makeStorage(64);
  BufferStorage b = pool.makeStorage(64);
  BufferStorage c = pool.makeStorage(64);
  const auto* bBuffer = b.columns.get();
  pool.recycle(a);
  pool.recycle(b);
  pool.recycle(c);
  EXPECT_EQ(pool.pooledBytes(), 1536);
  EXPECT_EQ(pool.makeStorage(64).columns.get(), bBuffer);
}

TEST(TileBufferPoolTests, aStorageThatWouldPassEightMiBIsLetGo) {
  TileBufferPool pool;
  for (int exponent : {19, 17, 15, 13, 11}) pool.recycle(pool.makeStorage(std::int64_t{1} << exponent));
  EXPECT_EQ(pool.pooledBytes(), 8380416);
  pool.recycle(pool.makeStorage(1024));  // 12,288 more would pass 8,388,608
  EXPECT_EQ(pool.pooledBytes(), 8380416);
  pool.recycle(pool.makeStorage(512));
  pool.recycle(pool.makeStorage(256));
  pool.recycle(pool.makeStorage(128));
  EXPECT_EQ(pool.pooledBytes(), 8388096);  // 6,144 and 1,536 joined; 3,072 did not fit between them
  EXPECT_EQ(pool.pooledCount(256), 0);
}

TEST(WaveformColumnFillTests, columnsReadTheFinestLevelNoWiderThanAColumnAndStopAtTheEnd) {
  const auto pyramid = rampPyramid(1000);
  std::vector<WaveformColumn> out(10);
  // Two samples per column from column 3 with the source starting at sample 10: grid column 8 on.
  const WaveformTileDescriptor d{clipID(1), 0, 3, 10, 2.0};
  ASSERT_EQ(fillWaveformColumns(d, *pyramid, 10, true, out), 10);
  EXPECT_FLOAT_EQ(out[0].max, 0.17F);  // bins 16 and 17
  EXPECT_FLOAT_EQ(out[0].min, -0.085F);
  EXPECT_NEAR(out[0].rms, std::sqrt((0.04F * 0.04F + 0.0425F * 0.0425F) / 2), 1e-6);
  EXPECT_EQ(fillWaveformColumns(d, *pyramid, 10, false, out), 10);
  EXPECT_EQ(out[0].rms, 0);
  // 1000 samples at 2 per column are 500 columns: a tile from 495 keeps 5.
  EXPECT_EQ(fillWaveformColumns({clipID(1), 0, 495, 10, 2.0}, *pyramid, 0, true, out), 5);
  EXPECT_EQ(fillWaveformColumns({clipID(1), 0, 600, 10, 2.0}, *pyramid, 0, true, out), 0);
  EXPECT_EQ(fillWaveformColumns({clipID(1), 0, 0, 10, 0.0}, *pyramid, 0, true, out), 0);
  EXPECT_EQ(fillWaveformColumns({clipID(1), 0, 0, 10, 2.0}, PeakPyramid(), 0, true, out), 0);
  EXPECT_EQ(fillWaveformColumns({clipID(1), 0, std::numeric_limits<std::int64_t>::max() - 2, 10, 1e300}, *pyramid, 0,
                                true, out),
            0);
}

// A cache on a manual main loop; settle() lets every pending build land.
class WaveformTileCacheTests : public ::testing::Test {
 protected:
  void makeCache(bool coldFallback) {
    cache_ = std::make_unique<WaveformTileCache>(loop_, WaveformColdFallbackPolicy::Configuration{coldFallback},
                                                 [this] { ++tilesReady_; });
  }
  void SetUp() override { makeCache(false); }

  void settle() {
    while (cache_->pendingBuildCount() > 0) {
      ASSERT_TRUE(loop_.waitForPost(std::chrono::seconds(10)));
      loop_.runPending();
    }
  }

  std::optional<WaveformTileCache::Resolved> lookup(std::int64_t first, std::int64_t count, double s,
                                                    std::int64_t lower, std::int64_t upper, std::int64_t& budget,
                                                    std::int64_t sourceOffset = 0, std::uint8_t clip = 1) {
    return cache_->tile({clipID(clip), 0, first, count, s}, true, pyramid_, lower, upper, sourceOffset, budget);
  }

  // Stores the tile of columns [first, first + count) at `s` samples per column for clip `clip`.
  void seed(std::int64_t first, std::int64_t count, double s, std::int64_t sourceOffset = 0, std::uint8_t clip = 1) {
    std::int64_t budget = 1;
    lookup(first, count, s, first, first + count, budget, sourceOffset, clip);
    settle();
  }

  ManualMainLoop loop_;
  std::shared_ptr<const PeakPyramid> pyramid_ = rampPyramid(100000);
  std::unique_ptr<WaveformTileCache> cache_;
  int tilesReady_ = 0;
};

TEST_F(WaveformTileCacheTests, lookupsAnswerExactThenStaleStretchedThenNothing) {
  seed(100, 400, 64);  // 100,000 samples are 1,563 columns at 64 per column
  EXPECT_EQ(tilesReady_, 1);
  cache_->counters = {};
  std::int64_t budget = 4;
  auto exact = lookup(120, 360, 64, 120, 480, budget);
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->quality, Quality::exact);
  EXPECT_EQ(exact->descriptor.firstColumn, 100);
  EXPECT_EQ(budget, 4);
  EXPECT_EQ(cache_->pendingBuildCount(), 0U);

  // Zoomed out by two: the tile still covers [50, 250), drawn stretched, and a build is queued.
  auto stale = lookup(50, 200, 128, 50, 250, budget);
  ASSERT_TRUE(stale);
  EXPECT_EQ(stale->quality, Quality::stale);
  EXPECT_EQ(budget, 3);
  EXPECT_EQ(cache_->pendingBuildCount(), 1U);
  // The same lane again in the same pass queues nothing more.
  EXPECT_EQ(lookup(50, 200, 128, 50, 250, budget)->quality, Quality::stale);
  EXPECT_EQ(budget, 3);

  // Without budget a covering tile is drawn stretched and nothing is queued.
  std::int64_t none = 0;
  EXPECT_EQ(lookup(60, 190, 128, 60, 250, none)->quality, Quality::stale);
  EXPECT_EQ(cache_->pendingBuildCount(), 1U);  // still the first one only (the key's build was replaced)

  // [49, 250) is not covered (98 < 100): a cold miss, built even without budget.
  EXPECT_FALSE(lookup(49, 201, 128, 49, 250, none));
  EXPECT_EQ(none, 0);
  EXPECT_EQ(cache_->counters.coldMisses, 1);

  // A tile made for another source start that, shifted by the columns between the two starts, no
  // longer covers the lane is not answered: 4,096 samples in, it holds [36, 436) of [120, 480).
  std::int64_t more = 4;
  EXPECT_FALSE(lookup(120, 360, 64, 120, 480, more, 4096));
}

// While a clip's leading edge is trimmed, its tile keeps drawing: shifted by the whole columns the
// source start moved, it holds what a fresh fill at the new start would, so it is exact at the same
// zoom and stale at another; audio the old tile never held (a start moved earlier) is a miss.
TEST_F(WaveformTileCacheTests, aTrimmedLeadingEdgeReusesTheTileShiftedByWholeColumns) {
  seed(0, 400, 64);
  std::int64_t budget = 4;
  const std::int64_t trimmed = 10 * 64 + 3;  // ten columns and three samples later
  const auto shifted = lookup(0, 300, 64, 0, 300, budget, trimmed);
  ASSERT_TRUE(shifted);
  EXPECT_EQ(shifted->quality, Quality::exact);
  EXPECT_EQ(shifted->descriptor.firstColumn, -10);
  EXPECT_EQ(shifted->descriptor.columnCount, 400);
  EXPECT_EQ(cache_->pendingBuildCount(), 0U);
  std::vector<WaveformColumn> fresh(300);
  ASSERT_EQ(fillWaveformColumns({clipID(1), 0, 0, 300, 64}, *pyramid_, trimmed, true, fresh), 300);
  for (std::size_t c = 0; c < fresh.size(); ++c) ASSERT_EQ((*shifted->columns)[c + 10], fresh[c]) << c;

  const auto zoomedOut = lookup(0, 100, 128, 0, 100, budget, trimmed);
  ASSERT_TRUE(zoomedOut);
  EXPECT_EQ(zoomedOut->quality, Quality::stale);
  EXPECT_EQ(cache_->pendingBuildCount(), 1U);
  settle();

  seed(0, 400, 64, 6400, 2);
  EXPECT_FALSE(lookup(0, 300, 64, 0, 300, budget, 6400 - 640, 2));  // ten columns the tile never held
}

TEST_F(WaveformTileCacheTests, coldFallbackAnswersCoarseUntilTheBuildLands) {
  makeCache(true);
  std::int64_t budget = 0;
  auto coarse = lookup(0, 100, 256, 0, 100, budget);
  ASSERT_TRUE(coarse);
  EXPECT_EQ(coarse->quality, Quality::coarse);
  EXPECT_EQ(coarse->descriptor.columnCount, 50);
  EXPECT_EQ(coarse->descriptor.samplesPerPixel, 512);
  EXPECT_EQ(lookup(0, 100, 256, 0, 100, budget)->quality, Quality::coarse);
  settle();
  EXPECT_EQ(cache_->counters.exactReplacements, 1);
  EXPECT_EQ(lookup(0, 100, 256, 0, 100, budget)->quality, Quality::exact);

  // Past the end of the audio (100,000 samples) nothing is filled; the storage goes back to the pool.
  const std::int64_t pooled = cache_->pool().pooledBytes();
  EXPECT_FALSE(lookup(1000, 100, 256, 1000, 1100, budget, 0, 2));
  EXPECT_EQ(cache_->counters.fallbackFailures, 1);
  EXPECT_GT(cache_->pool().pooledBytes(), pooled);
}

TEST_F(WaveformTileCacheTests, entriesAreChargedTheirCapacityAndTheLeastRecentlyUsedGoFirst) {
  seed(0, 600, 1);
  EXPECT_EQ(cache_->liveBytes(), 12288);  // a 1,024-column buffer, not 7,200 bytes

  pyramid_ = rampPyramid(1 << 20);
  cache_->evictClips({});
  for (std::uint8_t clip = 1; clip <= 3; ++clip) seed(0, 700000, 1, 0, clip);  // 12 MiB each
  EXPECT_EQ(cache_->entryCount(), 2U);
  EXPECT_LE(cache_->liveBytes(), WaveformTileCache::kByteBudget);
  std::int64_t budget = 0;
  EXPECT_FALSE(lookup(0, 10, 1, 0, 10, budget, 0, 1));  // the oldest went
  EXPECT_EQ(lookup(0, 10, 1, 0, 10, budget, 0, 3)->quality, Quality::exact);
}

TEST_F(WaveformTileCacheTests, aRetiredTileStillDrawnIsNotRefilledForAnotherLane) {
  makeCache(true);
  seed(0, 40, 256, 0, 1);
  std::int64_t budget = 0;
  auto drawn = lookup(0, 40, 256, 0, 40, budget, 0, 1);  // a lane of this pass holds it
  ASSERT_TRUE(drawn);
  const std::vector<WaveformColumn> before(drawn->columns->begin(), drawn->columns->begin() + 40);

  cache_->evictClips({clipID(2)});  // clip 1 removed while its lane is still being drawn
  EXPECT_GT(cache_->waitingBytes(), 0);
  auto other = lookup(200, 40, 256, 200, 240, budget, 0, 2);  // same capacity class, cold
  ASSERT_TRUE(other);
  EXPECT_NE(other->columns.get(), drawn->columns.get());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), drawn->columns->begin()));

  // Once the pass lets go, the storage returns to the pool.
  drawn.reset();
  cache_->releaseIdleStorages();
  EXPECT_EQ(cache_->waitingBytes(), 0);
  EXPECT_EQ(cache_->pool().pooledBytes(), 64 * 12);
}

TEST_F(WaveformTileCacheTests, evictingKeepsPresentClipsAndDropsTheRest) {
  seed(0, 100, 256, 0, 1);
  seed(0, 100, 256, 0, 2);
  std::int64_t budget = 0;
  lookup(0, 100, 512, 0, 100, budget, 0, 3);  // a build pending for clip 3
  cache_->evictClips({clipID(1), clipID(2), clipID(3)});
  EXPECT_EQ(cache_->entryCount(), 2U);
  EXPECT_EQ(cache_->pendingBuildCount(), 1U);
  cache_->evictClips({});
  EXPECT_EQ(cache_->entryCount(), 0U);
  EXPECT_EQ(cache_->pendingBuildCount(), 0U);
  EXPECT_EQ(cache_->liveBytes(), 0);
  loop_.waitForPost(std::chrono::milliseconds(50));
  loop_.runUntilIdle();  // the cancelled build's result, if it was posted, is dropped
  EXPECT_EQ(cache_->entryCount(), 0U);
}

TEST_F(WaveformTileCacheTests, buildsAreDedupedReplacedAndCappedAt64) {
  const WaveformTileDescriptor tile{clipID(1), 0, 0, 100, 256};
  EXPECT_TRUE(cache_->warmTileIfMissing(tile, pyramid_, 0, true));
  EXPECT_FALSE(cache_->warmTileIfMissing(tile, pyramid_, 0, true));
  // A visible request replaces the identical warm-up build; a warm-up request is then satisfied.
  std::int64_t budget = 2;
  lookup(0, 100, 256, 0, 100, budget);
  EXPECT_EQ(budget, 1);
  EXPECT_EQ(cache_->pendingBuildCount(true), 0U);
  EXPECT_FALSE(cache_->warmTileIfMissing(tile, pyramid_, 0, true));
  // Another source start replaces the pending build of its key.
  EXPECT_TRUE(cache_->warmTileIfMissing(tile, pyramid_, 512, true));
  EXPECT_EQ(cache_->pendingBuildCount(), 1U);
  settle();
  EXPECT_FALSE(cache_->warmTileIfMissing({clipID(1), 0, 10, 50, 256}, pyramid_, 512, true));  // held

  cache_->evictClips({});
  for (std::uint8_t clip = 0; clip < 64; ++clip) {
    EXPECT_TRUE(cache_->warmTileIfMissing({clipID(clip), 0, 0, 10, 256}, pyramid_, 0, false));
  }
  EXPECT_FALSE(cache_->warmTileIfMissing({clipID(64), 0, 0, 10, 256}, pyramid_, 0, false));
  // Refused at the cap, a warm-up request leaves the differing build of its key pending.
  EXPECT_FALSE(cache_->warmTileIfMissing({clipID(5), 0, 0, 20, 256}, pyramid_, 0, false));
  std::int64_t none = 0;
  lookup(0, 10, 256, 0, 10, none, 0, 200);  // a visible request makes room
  EXPECT_EQ(cache_->pendingBuildCount(), 64U);
  EXPECT_EQ(cache_->pendingBuildCount(false), 1U);
  EXPECT_FALSE(cache_->warmTileIfMissing({clipID(5), 0, 0, 10, 256}, pyramid_, 0, false));  // still pending
  EXPECT_EQ(cache_->pendingBuildCount(true), 63U);  // the oldest warm-up build made room
}

TEST_F(WaveformTileCacheTests, cancelledWarmupResultsAreDroppedAndShortAudioShortensTheTile) {
  for (std::uint8_t clip = 0; clip < 20; ++clip) {
    cache_->warmTileIfMissing({clipID(clip), 0, 0, 5000, 16}, pyramid_, 0, true);
  }
  cache_->cancelWarmupBuilds();
  EXPECT_EQ(cache_->pendingBuildCount(), 0U);
  loop_.waitForPost(std::chrono::milliseconds(100));
  loop_.runUntilIdle();
  EXPECT_EQ(cache_->entryCount(), 0U);
  EXPECT_EQ(tilesReady_, 0);

  // 100,000 samples at 256 per column are 391 columns: a build asked for 500 from 91 keeps 300.
  seed(91, 500, 256);
  std::int64_t budget = 0;
  auto held = lookup(91, 300, 256, 91, 391, budget);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->descriptor.columnCount, 300);
}

// Builds cancelled while running, and a cache destroyed with builds queued and results posted: the
// workers stop, nothing is stored, nothing touches the cache after it is gone.
TEST_F(WaveformTileCacheTests, cancellationAndTeardownWhileBuildsRun) {
  pyramid_ = rampPyramid(1 << 20);
  for (int round = 0; round < 3; ++round) {
    for (std::uint8_t clip = 0; clip < 40; ++clip) {
      cache_->warmTileIfMissing({clipID(clip), 0, 0, 1 << 18, 2}, pyramid_, 0, true);
      std::int64_t budget = 8;
      lookup(0, 1 << 16, 4, 0, 1 << 16, budget, 0, static_cast<std::uint8_t>(100 + clip));
    }
    cache_->cancelWarmupBuilds();
    cache_->evictClips({clipID(100)});
    loop_.runPending();
  }
  EXPECT_LE(cache_->pendingBuildCount(), 1U);
  cache_.reset();
  loop_.waitForPost(std::chrono::milliseconds(50));
  loop_.runUntilIdle();
  SUCCEED();
}

}  // namespace
}  // namespace orvin::editor
