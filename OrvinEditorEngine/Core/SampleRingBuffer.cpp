/*
 * Passes float samples through a power-of-two array, splitting a copy in two where it crosses the
 * array's end. Writing is limited by the free space and reading by the unread samples, both worked
 * out from the difference of the two running counters. Reads that must fill their whole
 * destination pad it with zeroes, and render() does so from a view's pointers alone.
 */
#include "OrvinEditorEngine/Core/SampleRingBuffer.h"

#include <algorithm>
#include <cstring>

namespace orvin::editor {

namespace {

std::int64_t powerOfTwoAtLeast(std::int64_t minimum) {
  // A power of two lets a bit mask stand in for the remainder: a minimum of 1000 gives 1024 and
  // mask 1023.
  std::int64_t capacity = 2;
  while (capacity < minimum) capacity *= 2;
  return capacity;
}

// Copies `count` samples starting at ring position `from` out of storage, in at most two blocks.
void copyOut(const float* storage, std::int64_t mask, std::int64_t from, float* destination, std::int64_t count) {
  const std::int64_t start = from & mask;
  // With mask 7, from 14 and count 5, start is 6, so 2 samples come from the end and 3 from index
  // 0.
  const std::int64_t first = std::min(count, mask + 1 - start);
  std::memcpy(destination, storage + start, static_cast<std::size_t>(first) * sizeof(float));
  if (count > first) std::memcpy(destination + first, storage, static_cast<std::size_t>(count - first) * sizeof(float));
}

void copyIn(float* storage, std::int64_t mask, std::int64_t to, const float* source, std::int64_t count) {
  const std::int64_t start = to & mask;
  const std::int64_t first = std::min(count, mask + 1 - start);
  std::memcpy(storage + start, source, static_cast<std::size_t>(first) * sizeof(float));
  if (count > first) std::memcpy(storage, source + first, static_cast<std::size_t>(count - first) * sizeof(float));
}

}  // namespace

SampleRingBuffer::SampleRingBuffer(std::int64_t minimumCapacity)
    : capacity_(powerOfTwoAtLeast(std::max<std::int64_t>(minimumCapacity, 2))),
      mask_(capacity_ - 1),
      storage_(new float[static_cast<std::size_t>(capacity_)]()),
      writeIndex_(std::make_unique<AtomicCell>(0)),
      readIndex_(std::make_unique<AtomicCell>(0)) {}

SampleRingBuffer::~SampleRingBuffer() = default;

std::int64_t SampleRingBuffer::availableToRead() const {
  const std::int64_t written = oe_atomic_load_acquire(writeIndex_.get());
  const std::int64_t read = oe_atomic_load_acquire(readIndex_.get());
  return written - read;
}

std::int64_t SampleRingBuffer::availableToWrite() const { return capacity_ - availableToRead(); }

std::int64_t SampleRingBuffer::write(const float* source, std::int64_t count) {
  const std::int64_t written = oe_atomic_load_acquire(writeIndex_.get());
  const std::int64_t read = oe_atomic_load_acquire(readIndex_.get());
  // With capacity 8, written 13 and read 7, only 2 places are free, so a count of 5 takes 2; a
  // negative count takes none.
  const std::int64_t n = std::clamp<std::int64_t>(count, 0, capacity_ - (written - read));
  if (n > 0) copyIn(storage_.get(), mask_, written, source, n);
  oe_atomic_store_release(writeIndex_.get(), written + n);
  return n;
}

std::int64_t SampleRingBuffer::read(float* destination, std::int64_t count) {
  const std::int64_t read = oe_atomic_load_acquire(readIndex_.get());
  const std::int64_t written = oe_atomic_load_acquire(writeIndex_.get());
  const std::int64_t n = std::clamp<std::int64_t>(count, 0, written - read);
  if (n > 0) copyOut(storage_.get(), mask_, read, destination, n);
  // Storing this before the copy would let the producer overwrite samples still being read.
  oe_atomic_store_release(readIndex_.get(), read + n);
  return n;
}

std::int64_t SampleRingBuffer::readZeroFilled(float* destination, std::int64_t count) {
  const std::int64_t n = read(destination, count);
  if (count > n) std::fill(destination + n, destination + count, 0.0F);
  return n;
}

SampleRingBuffer::RenderView SampleRingBuffer::renderView() const {
  return RenderView{storage_.get(), writeIndex_.get(), readIndex_.get(), mask_};
}

void SampleRingBuffer::render(const RenderView& view, float* destination, std::int64_t count) {
  const std::int64_t read = oe_atomic_load_acquire(view.readIndex);
  const std::int64_t written = oe_atomic_load_acquire(view.writeIndex);
  const std::int64_t n = std::clamp<std::int64_t>(count, 0, written - read);
  if (n > 0) copyOut(view.storage, view.mask, read, destination, n);
  // The shortfall becomes silence, but the counter moves only by n, so samples that arrive late
  // are still read next time.
  if (count > n) std::fill(destination + n, destination + count, 0.0F);
  oe_atomic_store_release(view.readIndex, read + n);
}

void SampleRingBuffer::reset() {
  // Clearing the write counter first would briefly make the unread count negative whenever samples
  // had been read.
  oe_atomic_store_release(readIndex_.get(), 0);
  oe_atomic_store_release(writeIndex_.get(), 0);
}

}  // namespace orvin::editor
