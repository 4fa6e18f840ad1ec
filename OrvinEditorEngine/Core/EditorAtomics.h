// EditorAtomics: the two operations through which every counter and flag of the editor's playback
// path crosses threads (ring counters, the player's lane count, position, duration and transport
// flags).
//
// A cell is a 64-bit atomic integer that lives at a fixed address for its whole life, so the render
// thread can hold its address without ever touching the object that owns it. Producers publish with
// a release store after the data it covers is in place; consumers read with an acquire load before
// they touch that data.
#pragma once

#include <atomic>
#include <cstdint>

namespace orvin::editor {

using AtomicCell = std::atomic<std::int64_t>;
static_assert(AtomicCell::is_always_lock_free, "the render thread may only touch lock-free cells");

inline std::int64_t oe_atomic_load_acquire(const AtomicCell* cell) { return cell->load(std::memory_order_acquire); }

inline void oe_atomic_store_release(AtomicCell* cell, std::int64_t value) {
  cell->store(value, std::memory_order_release);
}

}  // namespace orvin::editor
