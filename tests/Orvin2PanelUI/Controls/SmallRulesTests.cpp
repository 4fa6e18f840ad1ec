// The small rules of the controls: an operation's percentage, the bottom bar's pages and buttons,
// and the saturating sleep duration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Orvin2PanelUI/Controls/BottomBarPages.h"
#include "Orvin2PanelUI/Controls/OperationPercentage.h"
#include "Orvin2PanelUI/ViewHelperKit/HiddenMode.h"
#include "Orvin2PanelUI/ViewHelperKit/OnChangeCompat.h"
#include "Orvin2PanelUI/ViewHelperKit/TaskSleepDuration.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/VirtualClock.h"

namespace orvin2 {
namespace {

// Checks small rules by giving each its input and comparing the plain result, with tables of cases
// where a rule has many edges. The percentage, page and hidden-mode rules need neither a view nor
// a clock. The sleep runs in a second thread on a virtual clock, so an hour's wait costs no real
// time. The change observer is driven through appeared and changed, as a view would do it, and
// answers through a callback that the tests record.
TEST(OperationPercentageTest, ClampsAndRoundsHalvesAwayFromZero) {
  // 0.125 is exactly 12.5 percent and goes up to 13, where rounding halves to even would give 12.
  // Fractions outside 0 to 1 end at 0 and 100.
  const std::pair<double, int> cases[] = {{-0.2, 0}, {0, 0},     {0.004, 0}, {0.125, 13},
                                          {0.5, 50}, {0.995, 100}, {1.7, 100}};
  for (const auto& [fraction, percent] : cases) {
    EXPECT_EQ(OperationPercentage::of(fraction), percent) << fraction;
  }
  EXPECT_EQ(OperationPercentage::text(0.42), "42%");
  EXPECT_EQ(OperationPercentage::spoken(0.42), "42 percent");
  EXPECT_EQ(OperationPercentage::clamped(-0.2), 0);
  EXPECT_EQ(OperationPercentage::clamped(1.7), 1);
  // NaN fails every ordering comparison and converting it to an int is undefined, so it needs an
  // answer of its own.
  EXPECT_EQ(OperationPercentage::of(std::nan("")), 0);
}

TEST(BottomBarPagesTest, PagesLabelsAndMoves) {
  // One bar and the answers expected of it. Pages count from 0; next and back are the pages those
  // buttons lead to.
  struct Row {
    const char* what;
    BottomBarPages bar;
    std::uint32_t current;
    bool last;
    const char* label;
    bool disabled;
    bool runsFinal;
    std::uint32_t next;
    std::uint32_t back;
  };
  BottomBarPages none;
  BottomBarPages one;
  one.maxPages = 1;
  BottomBarPages clamped;
  clamped.maxPages = 3;
  clamped.currentPage = 7;
  // The bars are built by copying, so this one keeps maxPages at 3 and page 2 is its last.
  BottomBarPages finalWithHandler = clamped;
  finalWithHandler.currentPage = 2;
  finalWithHandler.finalActionLabel = "Print";
  finalWithHandler.hasFinalAction = true;
  finalWithHandler.isFinalActionDisabled = true;
  BottomBarPages finalWithoutHandler = finalWithHandler;
  // Without a handler the label still shows, but next() runs nothing and stays on page 2.
  finalWithoutHandler.hasFinalAction = false;
  finalWithoutHandler.isFinalActionDisabled = false;
  BottomBarPages disabledWithoutLabel = one;
  // With neither a final label nor a handler, this flag leaves the trailing button enabled.
  disabledWithoutLabel.isFinalActionDisabled = true;
  BottomBarPages ownPage;
  ownPage.maxPages = 3;
  // currentPage is left alone, yet current() answers 1: the indicator's page takes precedence, so
  // next is 2 and back is 0.
  ownPage.indicatorPage = 1;
  ownPage.pageActionLabel = "Review";
  ownPage.isPageActionDisabled = true;
  // In the clamped row, page 7 of 3 is held to 2 before anything else is derived, so back leads to
  // 1 and not to 6.
  const Row rows[] = {
      {"no pages", none, 0, true, "Next", false, false, 0, 0},
      {"one page", one, 0, true, "Next", false, false, 0, 0},
      {"caller's page beyond the last", clamped, 2, true, "Next", false, false, 2, 1},
      {"final action with handler", finalWithHandler, 2, true, "Print", true, true, 2, 1},
      {"final action without handler", finalWithoutHandler, 2, true, "Print", false, false, 2, 1},
      {"final disabled without a label", disabledWithoutLabel, 0, true, "Next", false, false, 0, 0},
      {"own page with a page label", ownPage, 1, false, "Review", true, false, 2, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.bar.current(), row.current);
    EXPECT_EQ(row.bar.isOnLastPage(), row.last);
    EXPECT_EQ(row.bar.trailingLabel(), row.label);
    EXPECT_EQ(row.bar.isTrailingDisabled(), row.disabled);
    // next() asks for the final action even when that action is disabled, as in the row with a
    // handler; callers must consult isTrailingDisabled() as well.
    EXPECT_EQ(row.bar.next().runsFinalAction, row.runsFinal);
    EXPECT_EQ(row.bar.next().page, row.next);
    EXPECT_EQ(row.bar.back(), row.back);
  }
}

TEST(BottomBarPagesTest, BackAndSecondaryButtonsAndTheStep) {
  // One bar is changed step by step, so each check depends on the fields set above it.
  BottomBarPages bar;
  bar.maxPages = 3;
  bar.showsNavigationButton = true;
  EXPECT_EQ(bar.backButton(), BottomBarPages::BackButton::hidden) << "page 0 has no way back";
  EXPECT_FALSE(bar.backTakesEscape());
  bar.hasExitBack = true;
  EXPECT_EQ(bar.backButton(), BottomBarPages::BackButton::exitsFlow);
  EXPECT_TRUE(bar.backTakesEscape());
  bar.escapeAsksHome = true;
  EXPECT_FALSE(bar.backTakesEscape()) << "the screen takes Escape to ask about going home";
  bar.hasExitBack = false;
  bar.indicatorPage = 1;
  EXPECT_EQ(bar.backButton(), BottomBarPages::BackButton::previousPage);
  // Steps are worded from 1: page index 1 of 3 pages is step 2.
  EXPECT_EQ(bar.stepDescription(), "Step 2 of 3");

  bar.secondaryActionLabel = "Save Draft";
  bar.hasSecondaryAction = true;
  EXPECT_FALSE(bar.showsSecondaryAction()) << "only on the last page";
  bar.indicatorPage = 2;
  EXPECT_TRUE(bar.showsSecondaryAction());
  // This outranks having a previous page: the bar is on index 2 and still shows no back button.
  bar.showsNavigationButton = false;
  EXPECT_EQ(bar.backButton(), BottomBarPages::BackButton::hidden);

  // The larger height counts, not the sum of 104, and an empty list, which has no largest, gives
  // 0.
  EXPECT_EQ(BottomBarPages::combinedHeight({40, 64}), 64);
  EXPECT_EQ(BottomBarPages::combinedHeight({}), 0);
}

TEST(TaskSleepDurationTest, ConvertsWithoutEverFailing) {
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  // Negative and non-finite input gives 0, infinity included, while a finite value too large
  // saturates. 1e10 seconds is 1e19 ns and still fits below the limit of about 1.8e19; 1e11
  // seconds is 1e20 and becomes the maximum. 0.4 ns falls to 0.
  const std::pair<TaskSleepDuration, std::uint64_t> cases[] = {
      {TaskSleepDuration::seconds(1.5), 1'500'000'000},
      {TaskSleepDuration::seconds(-2), 0},
      {TaskSleepDuration::seconds(0), 0},
      {TaskSleepDuration::seconds(-0.0), 0},
      {TaskSleepDuration::milliseconds(0), 0},
      {TaskSleepDuration::seconds(0.0000000004), 0},
      {TaskSleepDuration::seconds(std::numeric_limits<double>::infinity()), 0},
      {TaskSleepDuration::seconds(-std::numeric_limits<double>::infinity()), 0},
      {TaskSleepDuration::seconds(std::nan("")), 0},
      {TaskSleepDuration::seconds(1e10), 10'000'000'000'000'000'000u},
      {TaskSleepDuration::seconds(1e11), kLargest},
      {TaskSleepDuration::milliseconds(std::numeric_limits<std::int64_t>::max()), kLargest},
      {TaskSleepDuration::nanosecondsOf(kLargest), kLargest},
      {TaskSleepDuration::microseconds(std::int8_t{-3}), 0},
      {TaskSleepDuration::microseconds(7u), 7'000},
  };
  for (const auto& [duration, nanoseconds] : cases) EXPECT_EQ(duration.nanoseconds, nanoseconds);
  EXPECT_EQ(TaskSleepDuration::seconds(1), TaskSleepDuration::milliseconds(1000));
}

TEST(TaskSleepDurationTest, SleepsOnTheClockAndEndsWhenCancelled) {
  platform::VirtualClock clock;
  std::stop_source stop;
  // A plain bool is enough: the sleeper writes it, and the test reads it only after join().
  bool cancelled = false;
  std::thread sleeper([&] {
    try {
      TaskSleepDuration::sleep(clock, TaskSleepDuration::seconds(3600), stop.get_token(),
                               TaskSleepDuration::seconds(1));
    } catch (const platform::CancellationError&) {
      cancelled = true;
    }
  });
  // Until the thread is asleep there may be no wake time to read, and the stop could arrive before
  // the sleep began.
  clock.waitForSleepers(1);
  EXPECT_EQ(*clock.nextWake(), clock.now() + std::chrono::hours(1)) << "the tolerance changes nothing";
  // The clock is never advanced, so this request is what ends the sleep.
  stop.request_stop();
  sleeper.join();
  EXPECT_TRUE(cancelled);
}

TEST(OnChangeCompatTest, ReportsEachChangeFromTheLastRecordedValue) {
  using Calls = std::vector<std::pair<char, char>>;
  for (const bool initial : {false, true}) {
    SCOPED_TRACE(initial);
    Calls calls;
    // With initial set, the first appearance is reported as A to A; otherwise A is only recorded.
    // Either way the next report is A to B, and the repeated B is dropped.
    OnChangeCompat<char> observer(initial, [&](char old, char now) { calls.emplace_back(old, now); });
    observer.appeared('A');
    observer.changed('B');
    observer.changed('B');
    observer.changed('C');
    observer.appeared('C');  // the same view appears again: nothing repeats
    const Calls expected = initial ? Calls{{'A', 'A'}, {'A', 'B'}, {'B', 'C'}} : Calls{{'A', 'B'}, {'B', 'C'}};
    EXPECT_EQ(calls, expected);
  }
  std::vector<std::pair<int, int>> early;
  OnChangeCompat<int> beforeAppearing(false, [&](int old, int now) { early.emplace_back(old, now); });
  beforeAppearing.changed(7);
  EXPECT_EQ(early, (std::vector<std::pair<int, int>>{{7, 7}})) << "no record yet: new as both";

  std::vector<std::pair<int, int>> chained;
  // The callback has to reach the observer it is being passed to, so it goes through a pointer
  // filled in after construction.
  OnChangeCompat<int>* self = nullptr;
  OnChangeCompat<int> reentrant(false, [&](int old, int now) {
    chained.emplace_back(old, now);
    // The observer must record 1 before calling back. If it recorded afterwards, the nested change
    // would report 0 to 2, and the outer call would then put 1 back as the last value.
    if (now == 1) self->changed(2);
  });
  self = &reentrant;
  reentrant.appeared(0);
  reentrant.changed(1);
  EXPECT_EQ(chained, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
}

TEST(HiddenModeTest, HidesKeepingThePlaceOrRemoves) {
  // The second argument matters only when the first is true.
  EXPECT_EQ(hiddenMode(false, true), HiddenMode::shown);
  EXPECT_EQ(hiddenMode(false, false), HiddenMode::shown);
  EXPECT_EQ(hiddenMode(true, false), HiddenMode::keepsPlace);
  EXPECT_EQ(hiddenMode(true, true), HiddenMode::removed);
}

}  // namespace
}  // namespace orvin2
