// The waiting contract every Sleeper keeps, checked on the real and the virtual clock alike, plus
// the deadline-free cancellable wait.
#include "Platform/Concurrency/BootClock.h"
#include "Platform/Concurrency/CancellableWait.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Concurrency/VirtualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Far enough that a wait which is not ended by its condition or by cancellation hangs the test.
constexpr Clock::Duration kForever = 24h;

template <class ClockType>
class SleeperContractTest : public ::testing::Test {
 protected:
  // Waits on `cv` from another thread until `ready`, a deadline kForever away, or a stop request;
  // returns once the waiter is inside the wait (it has checked the predicate under the mutex, and
  // the mutex is only released again by blocking).
  void startWaiter(std::stop_token token) {
    std::latch checked(1);
    waiter = std::thread([this, token, &checked] {
      std::unique_lock lock(mutex);
      bool firstCheck = true;
      try {
        result = clock.waitUntil(lock, cv, clock.now() + kForever, token, [&] {
          if (std::exchange(firstCheck, false)) checked.count_down();
          return ready;
        });
      } catch (const CancellationError&) {
        cancelled = true;
      }
    });
    checked.wait();
  }

  ClockType clock;
  std::mutex mutex;
  std::condition_variable_any cv;
  bool ready = false;  // guarded by mutex
  std::thread waiter;
  std::optional<bool> result;  // what waitUntil returned, read after joining
  bool cancelled = false;
};

using ClockTypes = ::testing::Types<SteadyClock, BootClock, VirtualClock>;
TYPED_TEST_SUITE(SleeperContractTest, ClockTypes);

TYPED_TEST(SleeperContractTest, DecidedWaitsReturnAtOnce) {
  std::stop_source stopped;
  stopped.request_stop();
  struct Case {
    const char* name;
    bool predicate;
    Clock::Duration deadlineFromNow;
    bool stop;
    std::optional<bool> expected;  // nothing: throws CancellationError
  };
  const Case cases[] = {
      {"condition already true", true, kForever, false, true},
      {"deadline already passed", false, -1s, false, false},
      {"deadline passed, condition true", true, -1s, false, true},
      {"stopped wins over a true condition", true, kForever, true, std::nullopt},
      {"stopped wins over a passed deadline", false, -1s, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_lock lock(this->mutex);
    const std::stop_token token = c.stop ? stopped.get_token() : std::stop_token();
    const auto wait = [&] {
      return this->clock.waitUntil(lock, this->cv, this->clock.now() + c.deadlineFromNow, token,
                                   [&] { return c.predicate; });
    };
    if (c.expected) {
      EXPECT_EQ(wait(), *c.expected);
    } else {
      EXPECT_THROW(wait(), CancellationError);
    }
    EXPECT_TRUE(lock.owns_lock());
  }
}

TYPED_TEST(SleeperContractTest, SleepIsAlwaysACancellationPoint) {
  this->clock.sleepFor(0s, {});
  this->clock.sleepFor(-1s, {});
  this->clock.sleepUntil(this->clock.now(), {});

  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_THROW(this->clock.sleepFor(0s, stopped.get_token()), CancellationError);
  EXPECT_THROW(this->clock.sleepFor(kForever, stopped.get_token()), CancellationError);
}

TYPED_TEST(SleeperContractTest, ConditionMetEndsTheWait) {
  this->startWaiter({});
  {
    std::lock_guard lock(this->mutex);
    this->ready = true;
  }
  this->cv.notify_all();
  this->waiter.join();
  EXPECT_EQ(this->result, true);
}

TYPED_TEST(SleeperContractTest, StopRequestEndsTheWaitAtOnce) {
  std::stop_source stop;
  this->startWaiter(stop.get_token());
  stop.request_stop();
  this->waiter.join();
  EXPECT_TRUE(this->cancelled);
  EXPECT_EQ(this->result, std::nullopt);
}

TYPED_TEST(SleeperContractTest, StopRequestEndsASleepAtOnce) {
  std::stop_source stop;
  std::latch aboutToSleep(1);
  bool cancelled = false;
  std::thread sleeper([&] {
    aboutToSleep.count_down();
    try {
      // The longest sleep there is: its deadline saturates instead of overflowing.
      this->clock.sleepFor(Clock::Duration::max(), stop.get_token());
    } catch (const CancellationError&) {
      cancelled = true;
    }
  });
  aboutToSleep.wait();
  stop.request_stop();
  sleeper.join();
  EXPECT_TRUE(cancelled);
}

TEST(SleeperTest, DeadlinesSaturateInsteadOfOverflowing) {
  // A wait "for ever" from a late start must not wrap round into the past and return at once.
  VirtualClock clock(Clock::TimePoint::max() - 1h);
  std::stop_source stop;
  std::thread sleeper([&] { EXPECT_THROW(clock.sleepFor(Clock::Duration::max(), stop.get_token()), CancellationError); });
  clock.waitForSleepers(1);
  EXPECT_EQ(clock.nextWake(), Clock::TimePoint::max());
  stop.request_stop();
  sleeper.join();

  // Nor must a wait into the distant past wrap round into the future.
  VirtualClock early(Clock::TimePoint::min() + 1h);
  early.sleepFor(Clock::Duration::min(), {});
  EXPECT_EQ(early.sleeperCount(), 0u);
}

TEST(WaitCancellableTest, EndsOnConditionOrStop) {
  std::mutex mutex;
  std::condition_variable_any cv;
  bool ready = false;

  // Condition met by another thread.
  std::thread setter([&] {
    std::lock_guard lock(mutex);
    ready = true;
    cv.notify_all();
  });
  {
    std::unique_lock lock(mutex);
    waitCancellable(lock, cv, {}, [&] { return ready; });
    EXPECT_TRUE(ready);
  }
  setter.join();

  // Stop requested while waiting for a condition nobody makes true.
  std::stop_source stop;
  std::latch checked(1);
  std::thread waiter([&] {
    std::unique_lock lock(mutex);
    bool firstCheck = true;
    EXPECT_THROW(waitCancellable(lock, cv, stop.get_token(),
                                 [&] {
                                   if (std::exchange(firstCheck, false)) checked.count_down();
                                   return false;
                                 }),
                 CancellationError);
  });
  checked.wait();
  stop.request_stop();
  waiter.join();

  // Already stopped: throws even though the condition holds.
  std::unique_lock lock(mutex);
  EXPECT_THROW(waitCancellable(lock, cv, stop.get_token(), [] { return true; }), CancellationError);
}

}  // namespace
}  // namespace platform
