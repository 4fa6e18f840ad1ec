// The track prefetcher on a manual queue: what it writes into a lane's ring for clips, gaps and
// unreadable files, its back-off, stopping, and keeping a lane whose track did not change.
#include <gmock/gmock.h>

#include "OrvinEditorEngine/Core/DelayedTaskQueue.h"
#include "OrvinEditorEngine/Core/SampleRingBuffer.h"
#include "OrvinEditorEngine/Core/TrackPrefetcher.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/OrvinEditorEngine/Core/MixHarness.h"
#include "tests/OrvinEditorEngine/Core/MixTestAudio.h"
#include "tests/Support/OpenFilesUnder.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin::editor {
namespace {

using namespace mixtest;

class TrackPrefetcherTest : public ::testing::Test {
 protected:
  TrackPrefetcherTest() {
    // 1,000 frames at 1 kHz (so timeline seconds are easy), mono, sample k = (k + 1) / 1000.
    writeWav(ramp, 1000, 1, 1000, [](int, std::int64_t k) { return static_cast<float>(k + 1) / 1000; });
  }

  void configure(const std::vector<Track>& tracks, const std::vector<std::shared_ptr<SampleRingBuffer>>& rings,
                 std::int64_t from = 0) {
    prefetcher.configure(
        tracks, rings, [from] { return from; }, [] { return true; }, [this] { ++rearms; });
  }

  // Everything the ring holds now.
  static std::vector<float> drain(SampleRingBuffer& ring) {
    std::vector<float> out(static_cast<std::size_t>(ring.availableToRead()));
    ring.read(out.data(), static_cast<std::int64_t>(out.size()));
    return out;
  }

  testsupport::TemporaryFolder folder{"orvin-prefetch"};
  std::filesystem::path ramp = folder.path() / "ramp.wav";
  ManualTaskQueue queue;
  TrackPrefetcher prefetcher{1000, 1, 256, queue};
  int rearms = 0;
};

float rampAt(double seconds) { return static_cast<float>(std::llround(seconds * 1000) + 1) / 1000; }

TEST_F(TrackPrefetcherTest, WritesClipsGapsAndSilenceWhereAFileCannotPlay) {
  auto ring = std::make_shared<SampleRingBuffer>(4096);
  configure({laneTrack({
                fileClip(ramp, 0.1, 0.1, 0.5),                      // 100-199: source 0.5 s on
                fileClip(folder.path() / "missing.wav", 0.2, 0.1),  // 200-299: silence
                fileClip(ramp, 0.3, 0.1, -2),                       // 300-399: from the file's start
                fileClip(ramp, 0.5, 0.1, 0.95),                     // 500-549 audio, 550-599 past the end
                fileClip(ramp, 0.6, 0.1, 5),                        // 600-699: starts past the end
            })},
            {ring});
  queue.advance(std::chrono::milliseconds(20));
  EXPECT_EQ(rearms, 1);
  const std::vector<float> out = drain(*ring);
  ASSERT_GE(out.size(), 800U);
  const struct {
    std::int64_t from, to;
    std::function<float(std::int64_t)> expected;
  } spans[] = {
      {0, 100, [](std::int64_t) { return 0.0F; }},
      {100, 200, [](std::int64_t f) { return rampAt(0.5 + (f - 100) / 1000.0); }},
      {200, 300, [](std::int64_t) { return 0.0F; }},
      {300, 400, [](std::int64_t f) { return rampAt((f - 300) / 1000.0); }},
      {400, 500, [](std::int64_t) { return 0.0F; }},
      {500, 550, [](std::int64_t f) { return rampAt(0.95 + (f - 500) / 1000.0); }},
      {550, 800, [](std::int64_t) { return 0.0F; }},
  };
  for (const auto& span : spans) {
    for (std::int64_t f = span.from; f < span.to; ++f) ASSERT_FLOAT_EQ(out[f], span.expected(f)) << "frame " << f;
  }
}

TEST_F(TrackPrefetcherTest, PassesBackOffWhileTheRingsAreFullAndStopEndsThem) {
  auto ring = std::make_shared<SampleRingBuffer>(1024);  // four passes of 256 frames
  configure({laneTrack({fileClip(ramp, 0, 5)})}, {ring});
  queue.advance(std::chrono::seconds(1));
  const auto ran = queue.ranAt();
  std::vector<long> gaps;
  for (std::size_t i = 1; i < ran.size(); ++i) {
    gaps.push_back(
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(ran[i] - ran[i - 1]).count()));
  }
  // The configure step runs the first pass; three more fill the ring; then the back-off.
  EXPECT_THAT(gaps, ::testing::ElementsAre(2, 2, 2, 2, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100, 100, 100));
  // Room again: the next pass fills and the spacing is back to 2 ms.
  float sink[256];
  ring->read(sink, 256);
  queue.advance(std::chrono::milliseconds(150));
  const auto after = queue.ranAt();
  ASSERT_GE(after.size(), ran.size() + 3);
  EXPECT_EQ(after[ran.size() + 1] - after[ran.size()], std::chrono::milliseconds(2));  // the pass that found room
  EXPECT_EQ(after[ran.size() + 2] - after[ran.size() + 1], std::chrono::milliseconds(30));

  prefetcher.stop();
  queue.advance(std::chrono::seconds(1));
  const std::size_t stopped = queue.ranAt().size();
  queue.advance(std::chrono::seconds(5));
  EXPECT_EQ(queue.ranAt().size(), stopped);
  EXPECT_EQ(queue.pending(), 0U);
}

TEST_F(TrackPrefetcherTest, AnUnchangedTrackKeepsItsLaneAndAChangedOneStartsAfresh) {
  auto ring = std::make_shared<SampleRingBuffer>(4096);
  const Track track = laneTrack({fileClip(ramp, 0, 1)});
  configure({track}, {ring});
  queue.advance(std::chrono::milliseconds(0));
  float first[100];
  ring->read(first, 100);  // the playhead is at frame 100 now
  const std::int64_t held = ring->availableToRead();

  configure({track}, {ring}, 100);
  queue.advance(std::chrono::milliseconds(0));
  EXPECT_EQ(ring->availableToRead(), held + 256);  // kept: one more pass on top of what was there
  float next[1];
  ring->read(next, 1);
  EXPECT_FLOAT_EQ(next[0], rampAt(0.1));

  Track moved = track;
  moved.clips[0] = moved.clips[0].movedTo(0.5);
  configure({moved}, {ring}, 101);
  queue.advance(std::chrono::milliseconds(0));
  EXPECT_EQ(ring->availableToRead(), 256);  // emptied and refilled from frame 101
  ring->read(next, 1);
  EXPECT_FLOAT_EQ(next[0], 0.0F);
  EXPECT_EQ(rearms, 3);
}

// While the rings are held, commands wait as one: each newer one takes the waiting one's place (a
// seek joins a waiting configure), so only the newest rearm runs and the newest tracks play.
TEST_F(TrackPrefetcherTest, ANewerCommandTakesTheWaitingOnesPlace) {
  auto ring = std::make_shared<SampleRingBuffer>(4096);
  bool released = false;
  std::vector<int> rearmed;
  const auto check = [&released] { return released; };
  const Track moved = laneTrack({fileClip(ramp, 0.5, 0.5)});
  for (int i = 0; i < 50; ++i) {
    prefetcher.configure({i == 49 ? moved : laneTrack({fileClip(ramp, 0, 1)})}, {ring}, [] { return 0; }, check,
                         [&rearmed, i] { rearmed.push_back(i); });
  }
  prefetcher.seek(100, check, [&rearmed] { rearmed.push_back(100); });
  queue.advance(std::chrono::milliseconds(50));
  EXPECT_TRUE(rearmed.empty());
  released = true;
  queue.advance(std::chrono::milliseconds(20));
  EXPECT_THAT(rearmed, ::testing::ElementsAre(100));
  const std::vector<float> out = drain(*ring);
  ASSERT_GE(out.size(), 600U);
  EXPECT_FLOAT_EQ(out[499], 0.0F);  // the last configure's track, from its start frame
  EXPECT_FLOAT_EQ(out[500], rampAt(0));
}

// A 5.1 file plays its front left and right in a stereo mix; a mono file feeds both channels.
TEST_F(TrackPrefetcherTest, ChannelsMapOntoTheOutputsChannels) {
  const auto surround = folder.path() / "surround.wav";
  const auto mono = folder.path() / "mono.wav";
  writeWav(surround, 1000, 6, 100, [](int c, std::int64_t) { return static_cast<float>(c + 1) / 10; });
  writeWav(mono, 1000, 1, 100, [](int, std::int64_t) { return 0.7F; });
  TrackPrefetcher stereo{1000, 2, 256, queue};
  auto ring = std::make_shared<SampleRingBuffer>(1024);
  stereo.configure(
      {laneTrack({fileClip(surround, 0, 0.1), fileClip(mono, 0.1, 0.1)})}, {ring}, [] { return std::int64_t{0}; },
      [] { return true; }, [] {});
  queue.advance(std::chrono::milliseconds(4));
  const std::vector<float> out = drain(*ring);
  ASSERT_GE(out.size(), 400U);
  EXPECT_FLOAT_EQ(out[0], 0.1F);
  EXPECT_FLOAT_EQ(out[1], 0.2F);
  EXPECT_FLOAT_EQ(out[2 * 99 + 1], 0.2F);
  EXPECT_FLOAT_EQ(out[2 * 100], 0.7F);
  EXPECT_FLOAT_EQ(out[2 * 100 + 1], 0.7F);
  stereo.stop();
}

// A lane keeps four files open: a fifth closes the least recently used, so a file deleted from disk
// meanwhile plays again only while it is still open.
TEST_F(TrackPrefetcherTest, ALaneKeepsTheFourMostRecentlyUsedFilesOpen) {
  std::vector<std::filesystem::path> files;
  for (int i = 0; i < 5; ++i) {
    files.push_back(folder.path() / ("f" + std::to_string(i) + ".wav"));
    std::filesystem::copy_file(ramp, files.back());
  }
  const auto playsAgain = [&](int distinctFiles) {
    auto ring = std::make_shared<SampleRingBuffer>(8192);
    std::vector<TrackClip> clips;
    for (int i = 0; i < distinctFiles; ++i) clips.push_back(fileClip(files[i], 0.1 * i, 0.1));
    clips.push_back(fileClip(files[0], 0.1 * distinctFiles, 0.1));  // the first file once more
    TrackPrefetcher lane{1000, 1, 100, queue};
    lane.configure(
        {laneTrack(clips)}, {ring}, [] { return std::int64_t{0}; }, [] { return true; }, [] {});
    queue.advance(std::chrono::milliseconds(2 * distinctFiles - 1));  // one pass per clip, the last one excluded
    std::filesystem::remove(files[0]);
    queue.advance(std::chrono::milliseconds(4));
    const std::vector<float> out = drain(*ring);
    std::filesystem::copy_file(ramp, files[0]);
    lane.stop();
    queue.advance(std::chrono::milliseconds(1));
    return out.size() > static_cast<std::size_t>(100 * distinctFiles) && out[100 * distinctFiles] == rampAt(0);
  };
  EXPECT_TRUE(playsAgain(4));   // still open
  EXPECT_FALSE(playsAgain(5));  // closed by the fifth, and gone from disk
}

// All lanes together keep at most the prefetcher's limit of files open: with room for two and four
// lanes each playing a file of its own, the lanes take turns, each opening its file again where
// its timeline has reached, and every ring still holds its file's samples in order.
TEST_F(TrackPrefetcherTest, LanesTogetherKeepNoMoreFilesOpenThanTheLimit) {
  TrackPrefetcher capped{1000, 1, 100, queue, 2};
  std::vector<Track> tracks;
  std::vector<std::shared_ptr<SampleRingBuffer>> rings;
  for (int i = 0; i < 4; ++i) {
    const auto file = folder.path() / ("lane" + std::to_string(i) + ".wav");
    std::filesystem::copy_file(ramp, file);
    tracks.push_back(laneTrack({fileClip(file, 0, 1)}));
    rings.push_back(std::make_shared<SampleRingBuffer>(2048));
  }
  capped.configure(
      tracks, rings, [] { return std::int64_t{0}; }, [] { return true; }, [] {});
  std::size_t mostOpen = 0;
  for (int pass = 0; pass < 12; ++pass) {
    queue.advance(std::chrono::milliseconds(2));
    mostOpen = std::max(mostOpen, testsupport::openFilesUnder(folder.path()));
  }
  EXPECT_EQ(mostOpen, 2U);
  for (std::size_t lane = 0; lane < rings.size(); ++lane) {
    const std::vector<float> out = drain(*rings[lane]);
    ASSERT_GE(out.size(), 1000U) << "lane " << lane;
    for (std::size_t f = 0; f < 1000; ++f) ASSERT_FLOAT_EQ(out[f], rampAt(f / 1000.0)) << "lane " << lane << " frame " << f;
  }
  // A configure without tracks closes them all.
  capped.configure(
      {}, {}, [] { return std::int64_t{0}; }, [] { return true; }, [] {});
  queue.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(testsupport::openFilesUnder(folder.path()), 0U);
  capped.stop();
  queue.advance(std::chrono::milliseconds(1));
}

TEST(ThreadedTaskQueueTest, RunsTasksInDueOrderOnItsOwnThread) {
  platform::VirtualClock clock;
  std::mutex mutex;
  std::vector<int> order;
  std::thread::id worker;
  {
    ThreadedTaskQueue queue(clock);
    const auto record = [&](int value) {
      return [&, value] {
        std::lock_guard lock(mutex);
        order.push_back(value);
        worker = std::this_thread::get_id();
      };
    };
    queue.post(std::chrono::milliseconds(30), record(3));
    queue.post(std::chrono::milliseconds(10), record(1));
    queue.post(std::chrono::milliseconds(10), record(2));
    clock.waitForSleepers(1);
    clock.advance(std::chrono::milliseconds(10));
    // The worker still counts as asleep until it wakes, so wait for what it runs, not for a sleeper.
    for (;;) {
      std::lock_guard lock(mutex);
      if (order.size() >= 2) break;
    }
    clock.waitForSleepers(1);  // waiting for 3
    {
      std::lock_guard lock(mutex);
      EXPECT_EQ(order, (std::vector<int>{1, 2}));
    }
    clock.advance(std::chrono::milliseconds(20));
    queue.post(std::chrono::hours(1), record(4));  // dropped with the queue
    for (;;) {
      std::lock_guard lock(mutex);
      if (order.size() == 3) break;
    }
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_NE(worker, std::this_thread::get_id());
}

}  // namespace
}  // namespace orvin::editor
