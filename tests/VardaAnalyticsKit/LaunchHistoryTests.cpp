/*
 * Checks how LaunchHistory::record decides whether a launch is the first and how many whole days
 * have passed since the last one. Each call reads the stored dates and then updates them, so a
 * result depends on the calls before it. Each test works on a store in its own temporary folder.
 */
#include "VardaAnalyticsKit/LaunchHistory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace varda::analytics {
namespace {

constexpr double kHour = 3600;

class LaunchHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("launch-history-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run may have left under the same name; old dates would change the
    // results.
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  platform::Defaults defaults() const { return platform::Defaults("com.varda.tests.launches", folder_); }

  std::filesystem::path folder_;
};

TEST_F(LaunchHistoryTest, RecordsLaunchesInOrder) {
  using Launch = LaunchHistory::Launch;
  const platform::Date start{800'000'000};
  struct Step {
    bool hasUsedAppBefore;
    double hoursAfterStart;
    Launch expected;
  };
  // The steps share one store, so each is measured from the step before, not from the start. The
  // last one comes 24 * 10 + 23 = 263 hours after hour 20, which is 10 whole days.
  const Step steps[] = {
      {false, 0, Launch{true, std::nullopt}},  // the first ever launch
      {false, 36, Launch{false, 1}},           // a day and a half later: one whole day
      {false, 36, Launch{false, 0}},           // the same instant again
      {false, 20, Launch{false, 0}},           // the clock went back: never negative
      {true, 20 + 24 * 10 + 23, Launch{false, 10}},
  };
  auto store = defaults();
  for (const auto& step : steps) {
    const platform::Date now{start.secondsSinceReferenceDate + step.hoursAfterStart * kHour};
    EXPECT_EQ(LaunchHistory::record(step.hasUsedAppBefore, store, now), step.expected)
        << "at hour " << step.hoursAfterStart;
    // The last launch follows the clock even when it goes backwards.
    EXPECT_EQ(store.date(LaunchHistory::kLastLaunchKey), now);
  }
  EXPECT_EQ(LaunchHistory::firstLaunchDate(store), start) << "the first launch date is written once";
}

TEST_F(LaunchHistoryTest, AnEmptyStoreOfSomeoneWhoUsedTheAppBeforeIsNotAFirstLaunch) {
  auto store = defaults();
  // There is no stored date to count from, so the days stay empty.
  EXPECT_EQ(LaunchHistory::record(true, store, platform::Date{1000}), (LaunchHistory::Launch{false, std::nullopt}));
}

TEST_F(LaunchHistoryTest, ValuesThatAreNotDatesCountAsAbsentButTheFirstIsKept) {
  auto store = defaults();
  store.set(LaunchHistory::kLastLaunchKey, "yesterday");
  store.set(LaunchHistory::kFirstLaunchKey, 42);
  EXPECT_EQ(LaunchHistory::firstLaunchDate(store), std::nullopt);
  EXPECT_EQ(LaunchHistory::record(false, store, platform::Date{1000}), (LaunchHistory::Launch{true, std::nullopt}));
  // The first launch key is written only when it holds nothing at all, while the last launch is
  // overwritten whatever it holds.
  EXPECT_EQ(store.object(LaunchHistory::kFirstLaunchKey), platform::Value(42)) << "never replaced";
  EXPECT_EQ(store.date(LaunchHistory::kLastLaunchKey), platform::Date{1000});
}

}  // namespace
}  // namespace varda::analytics
