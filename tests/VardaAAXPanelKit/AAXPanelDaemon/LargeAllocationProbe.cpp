#include "tests/VardaAAXPanelKit/AAXPanelDaemon/LargeAllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace varda::panelkit::testing {

namespace {

std::atomic<bool> armed{false};
std::atomic<std::size_t> threshold{0};
std::atomic<std::thread::id> ignored{};
std::atomic<std::size_t> counted{0};

void note(std::size_t size) {
  if (!armed.load(std::memory_order_acquire)) return;
  if (size < threshold.load(std::memory_order_relaxed)) return;
  if (std::this_thread::get_id() == ignored.load(std::memory_order_relaxed)) return;
  counted.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void LargeAllocationProbe::arm(std::size_t bytes, std::thread::id ignoredThread) {
  threshold.store(bytes, std::memory_order_relaxed);
  ignored.store(ignoredThread, std::memory_order_relaxed);
  counted.store(0, std::memory_order_relaxed);
  armed.store(true, std::memory_order_release);
}

std::size_t LargeAllocationProbe::disarm() {
  armed.store(false, std::memory_order_release);
  return counted.load(std::memory_order_relaxed);
}

}  // namespace varda::panelkit::testing

// The binary's allocation functions: plain malloc and free, noting each allocation first. The
// array, nothrow and sized forms of the library call these.
void* operator new(std::size_t size) {
  varda::panelkit::testing::note(size);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
