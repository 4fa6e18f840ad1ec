#include "tests/Orvin2PanelUI/ScreenshotBundle/ScreenshotClock.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "Platform/Concurrency/SteadyClock.h"

namespace orvin2 {

namespace {

using namespace std::chrono_literals;

// How far one step ahead moves at most: a quarter of a second, the hub intro's tick, so that no
// step jumps over a timer the panel re-arms in its callback.
constexpr platform::Clock::Duration kLongestStep = 250ms;
// Real time between two steps ahead: long enough for the timers' threads to post their callbacks
// and for the GUI thread to run them.
constexpr int kStepIntervalMs = 3;
// How often the follower catches up with real time.
constexpr auto kFollowInterval = 5ms;

}  // namespace

ScreenshotClock& ScreenshotClock::shared() {
  static ScreenshotClock* const clock = new ScreenshotClock;
  return *clock;
}

ScreenshotClock::ScreenshotClock()
    : clock_(platform::SteadyClock::shared().now(), platform::SteadyClock::shared().systemNow()),
      follower_([this](std::stop_token stop) { follow(std::move(stop)); }) {
  aheadTimer_.setInterval(kStepIntervalMs);
  QObject::connect(&aheadTimer_, &QTimer::timeout, &context_, [this] { stepAhead(); });
}

void ScreenshotClock::follow(std::stop_token stop) {
  auto last = std::chrono::steady_clock::now();
  while (!stop.stop_requested()) {
    std::this_thread::sleep_for(kFollowInterval);
    const auto now = std::chrono::steady_clock::now();
    if (!runningAhead_.load()) clock_.advance(std::chrono::duration_cast<platform::Clock::Duration>(now - last));
    last = now;
  }
}

void ScreenshotClock::runAheadUntil(std::function<bool()> reached, std::function<void()> done) {
  reached_ = std::move(reached);
  done_ = std::move(done);
  runningAhead_.store(true);
  aheadTimer_.start();
}

void ScreenshotClock::stepAhead() {
  if (reached_ && reached_()) {
    aheadTimer_.stop();
    runningAhead_.store(false);
    reached_ = nullptr;
    if (auto done = std::exchange(done_, nullptr)) done();
    return;
  }
  platform::Clock::Duration step = kLongestStep;
  if (const std::optional<platform::Clock::TimePoint> wake = clock_.nextWake()) {
    step = std::clamp<platform::Clock::Duration>(*wake - clock_.now(), platform::Clock::Duration::zero(), kLongestStep);
  }
  clock_.advance(step);
}

}  // namespace orvin2
