// SampleRingBuffer: the single-producer, single-consumer ring of 32-bit float samples between the
// track prefetcher (producer) and the mix player's render callback (consumer).
//
// The ring never locks and never allocates after creation. Its two counters count every sample
// written and read since creation or the last reset and are never wrapped; sample i lives at
// storage[i & mask]. Only the producer advances the write counter, only the consumer the read
// counter, each with a release store after the samples it covers have been copied, and each side
// reads its own counter first and the other side's second, both with acquire loads.
//
// The render thread reaches a ring only through a RenderView (its storage and the addresses of its
// two counters), copied once into the player's own table; the counters live in heap cells of their
// own so that those addresses stay valid for the ring's whole life.
//
// Thread safety: write() on one producer thread, read()/readZeroFilled()/render() on one consumer
// thread, availableToRead/availableToWrite anywhere. reset() races with both sides: call it only
// while neither runs (the player makes sure the render thread has stopped reading first).
#pragma once

#include <cstdint>
#include <memory>

#include "OrvinEditorEngine/Core/EditorAtomics.h"

namespace orvin::editor {

class SampleRingBuffer {
 public:
  // What the render thread needs of a ring, and nothing more.
  struct RenderView {
    float* storage = nullptr;
    AtomicCell* writeIndex = nullptr;
    AtomicCell* readIndex = nullptr;
    std::int64_t mask = 0;
  };

  // Holds the smallest power of two not below max(minimumCapacity, 2) samples, all zero.
  explicit SampleRingBuffer(std::int64_t minimumCapacity);
  ~SampleRingBuffer();
  SampleRingBuffer(const SampleRingBuffer&) = delete;
  SampleRingBuffer& operator=(const SampleRingBuffer&) = delete;

  std::int64_t capacity() const { return capacity_; }
  std::int64_t availableToRead() const;
  std::int64_t availableToWrite() const;

  // Producer: copies as many of `count` samples as fit (never overwriting unread ones) and answers
  // how many were taken.
  std::int64_t write(const float* source, std::int64_t count);
  // Consumer: copies up to `count` samples out and answers how many.
  std::int64_t read(float* destination, std::int64_t count);
  // Consumer: read(), then zeroes the rest of `count`; answers the real samples read.
  std::int64_t readZeroFilled(float* destination, std::int64_t count);

  RenderView renderView() const;
  // Consumer, real-time safe: readZeroFilled through a view.
  static void render(const RenderView& view, float* destination, std::int64_t count);

  // Both counters back to 0 (read first). The samples stay; neither side may run meanwhile.
  void reset();

 private:
  std::int64_t capacity_;
  std::int64_t mask_;
  std::unique_ptr<float[]> storage_;
  std::unique_ptr<AtomicCell> writeIndex_;
  std::unique_ptr<AtomicCell> readIndex_;
};

}  // namespace orvin::editor
