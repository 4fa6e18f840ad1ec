/*
 * Checks the sample ring that passes audio from one writing thread to one reading thread. The
 * single-threaded tests fix its arithmetic: capacity, wrapping, partial writes, zero filling and
 * reset. The last test runs both sides at once and checks the order of the samples handed over.
 * Reads go either through the ring itself or through a render view, and both advance the same read
 * position.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#include "OrvinEditorEngine/Core/SampleRingBuffer.h"

namespace orvin::editor {
namespace {

// Exact powers of two stay as they are, and one sample more doubles the ring: 65,537 gives
// 131,072. Zero and negative requests still give a usable ring of two samples.
TEST(SampleRingBufferTest, CapacityIsThePowerOfTwoAtLeastTheMinimum) {
  const struct {
    std::int64_t minimum;
    std::int64_t capacity;
  } cases[] = {{65'280, 65'536}, {3, 4}, {4, 4}, {1, 2}, {0, 2}, {-7, 2}, {65'537, 131'072}};
  for (const auto& c : cases) {
    EXPECT_EQ(SampleRingBuffer(c.minimum).capacity(), c.capacity) << c.minimum;
  }
}

TEST(SampleRingBufferTest, WritesWhatFitsAndReadsInOrderAcrossTheWrap) {
  SampleRingBuffer ring(8);
  std::vector<float> source(12);
  std::iota(source.begin(), source.end(), 1.0F);

  EXPECT_EQ(ring.write(source.data(), 6), 6);
  std::vector<float> out(4);
  EXPECT_EQ(ring.read(out.data(), 4), 4);
  EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4}));
  // 2 unread, 6 free: the next write wraps and is cut to what fits without overwriting.
  EXPECT_EQ(ring.write(source.data() + 6, 6), 6);
  // A full ring takes nothing and returns 0. It never drops unread samples to make room, so the
  // writer has to offer the rest again.
  EXPECT_EQ(ring.write(source.data(), 1), 0);
  EXPECT_EQ(ring.availableToRead(), 8);
  EXPECT_EQ(ring.availableToWrite(), 0);

  // The -1 filler shows that the last two zeros were written by the read and not left over. The
  // returned 8 counts real samples only.
  std::vector<float> all(10, -1.0F);
  EXPECT_EQ(ring.readZeroFilled(all.data(), 10), 8);
  EXPECT_EQ(all, (std::vector<float>{5, 6, 7, 8, 9, 10, 11, 12, 0, 0}));
}

// Five samples are asked for and three exist. The read position must move by three, not five, or
// the counts below would be wrong and later samples would be skipped.
TEST(SampleRingBufferTest, RenderThroughTheViewZeroFillsAndAdvancesTheReadCounter) {
  SampleRingBuffer ring(4);
  const float samples[] = {0.5F, -0.5F, 0.25F};
  ring.write(samples, 3);
  const SampleRingBuffer::RenderView view = ring.renderView();
  float out[5] = {9, 9, 9, 9, 9};
  SampleRingBuffer::render(view, out, 5);
  EXPECT_EQ((std::vector<float>(out, out + 5)), (std::vector<float>{0.5F, -0.5F, 0.25F, 0, 0}));
  EXPECT_EQ(ring.availableToRead(), 0);
  EXPECT_EQ(ring.availableToWrite(), 4);
}

// Before the reset two samples are unread and only two slots are free, so the final write of three
// fits only because the reset freed the whole ring.
TEST(SampleRingBufferTest, ResetEmptiesBothCounters) {
  SampleRingBuffer ring(4);
  const float samples[] = {1, 2, 3};
  ring.write(samples, 3);
  float out[1];
  ring.read(out, 1);
  ring.reset();
  EXPECT_EQ(ring.availableToRead(), 0);
  EXPECT_EQ(ring.availableToWrite(), 4);
  EXPECT_EQ(ring.write(samples, 3), 3);
}

// One producer and one consumer thread hand 10^7 samples through a small ring in chunks of varying
// size; the consumer must see every value exactly once, in order.
TEST(SampleRingBufferTest, StressHandsTenMillionSamplesAcrossThreadsInOrder) {
  constexpr std::int64_t kTotal = 10'000'000;  // below 2^24, so every count is exact as a float
  SampleRingBuffer ring(1024);

  std::thread producer([&] {
    std::mt19937 random(1);
    std::vector<float> chunk(700);
    std::int64_t next = 0;
    while (next < kTotal) {
      const std::int64_t want = std::min<std::int64_t>(1 + random() % 700, kTotal - next);
      for (std::int64_t k = 0; k < want; ++k) chunk[static_cast<std::size_t>(k)] = static_cast<float>(next + k);
      std::int64_t offset = 0;
      while (offset < want) {
        // The ring may take only part of a chunk. The offset keeps the remainder, so no sample is
        // lost or sent twice when the ring is full.
        const std::int64_t taken = ring.write(chunk.data() + offset, want - offset);
        offset += taken;
        if (taken == 0) std::this_thread::yield();
      }
      next += want;
    }
  });

  std::mt19937 random(2);
  std::vector<float> chunk(900);
  std::int64_t expected = 0;
  std::int64_t mismatches = 0;
  bool useView = false;
  const SampleRingBuffer::RenderView view = ring.renderView();
  while (expected < kTotal) {
    const std::int64_t want = 1 + random() % 900;
    std::int64_t got = 0;
    if (useView) {
      // The render path reads through the view and zero-fills; count what was really there first.
      got = std::min(want, ring.availableToRead());
      // This thread is the only reader, so the count taken above can only grow before this call.
      // The samples are therefore really there, and no filler zero can be mistaken for data.
      SampleRingBuffer::render(view, chunk.data(), got);
    } else {
      got = ring.read(chunk.data(), want);
    }
    // Switching on each pass mixes both read paths on one ring, so each has to continue exactly
    // where the other stopped.
    useView = !useView;
    for (std::int64_t k = 0; k < got; ++k) {
      if (chunk[static_cast<std::size_t>(k)] != static_cast<float>(expected + k)) ++mismatches;
    }
    expected += got;
    if (got == 0) std::this_thread::yield();
  }
  producer.join();
  EXPECT_EQ(mismatches, 0);
  // The loop could also end past the total if samples were handed over twice, so the count must
  // match exactly.
  EXPECT_EQ(expected, kTotal);
  EXPECT_EQ(ring.availableToRead(), 0);
}

}  // namespace
}  // namespace orvin::editor
