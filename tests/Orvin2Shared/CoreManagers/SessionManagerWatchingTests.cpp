// Keeping the current session up to date: read tickets, the initial refresh, the watcher's events
// and the safety poll's streaks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/Orvin2Shared/CoreManagers/SessionManagerHarness.h"
#include "tests/Support/OneShotGate.h"

namespace orvin2::sessiontest {
namespace {

using ::testing::ElementsAre;

const SessionInfo kSongSession = sessionAt("/Sessions/Song/Song.ptx");
const SessionInfo kOtherSession = sessionAt("/Sessions/Other/Other.ptx");

// Two refreshes overlap: the first read takes ticket #1 and is held inside the reader, the second
// takes #2 and publishes kSongSession. When #1 ends with kOtherSession, its ticket is older than
// the published one, so the manager logs it and throws the result away.
TEST_F(SessionManagerTest, AReadThatFinishesAfterANewerPublishedReadIsDropped) {
  launcher.setRunning(true);
  testsupport::OneShotGate firstReadStarted;
  testsupport::OneShotGate releaseFirstRead;
  std::atomic<int> readsBegun{0};
  repository.reader = [&](std::stop_token stop) -> std::optional<SessionInfo> {
    if (++readsBegun == 1) {
      firstReadStarted.open();
      releaseFirstRead.wait(stop);
      return kOtherSession;
    }
    return kSongSession;
  };
  make();

  auto older = runAsync([&] { manager->refreshSession(); });
  // Without this wait the second refresh could reach the reader first, and the two reads would
  // swap their roles.
  firstReadStarted.waitIgnoringStop();
  manager->refreshSession();
  EXPECT_EQ(manager->currentSession(), kSongSession);

  releaseFirstRead.open();
  older.get();
  EXPECT_EQ(manager->currentSession(), kSongSession);
  EXPECT_TRUE(logged("SessionManager: dropped stale read #1 — #2 is newer"));
  EXPECT_EQ(publications, 1);
}

TEST_F(SessionManagerTest, ARefreshWithoutProToolsPublishesNoSessionWithoutAScriptingCall) {
  launcher.setRunning(true);
  repository.show(kSongSession);
  make();
  manager->refreshSession();
  ASSERT_EQ(manager->currentSession(), kSongSession);

  launcher.setRunning(false);
  manager->refreshSession();
  EXPECT_EQ(manager->currentSession(), std::nullopt);
  // The count stays at the one read of the first refresh, although the repository would still show
  // kSongSession; the stopped launcher alone decides the result.
  EXPECT_EQ(repository.reads(), 1);
}

struct InitialCase {
  const char* name;
  int foundAtReading;  // 0-based; -1 never
  // Expected clock times of the reads in seconds. Steps of 0.25 are exact in binary floating
  // point, so the vectors can be compared with EXPECT_EQ.
  std::vector<double> readTimes;
  bool published;
};

class InitialRefreshTest : public SessionManagerTest, public ::testing::WithParamInterface<InitialCase> {};

TEST_P(InitialRefreshTest, ReadsUpToSevenTimes250MsApartUntilTheSessionShows) {
  launcher.setRunning(true);
  std::vector<double> readTimes;
  repository.reader = [&](std::stop_token) -> std::optional<SessionInfo> {
    readTimes.push_back(seconds());
    // The time is stored before this test, so size() counts the current reading. With
    // foundAtReading 3, sizes 1 to 3 return no session and size 4 returns kSongSession, at 0.75 s.
    if (GetParam().foundAtReading >= 0 && static_cast<int>(readTimes.size()) > GetParam().foundAtReading) return kSongSession;
    return std::nullopt;
  };
  make();
  manager->startWatching();
  // The repeated call must have no effect: one watcher start, one series of reads and one
  // publication are expected below.
  manager->startWatching();
  driveUntil([&] { return watcher.stream->readerIdle(); });

  EXPECT_EQ(readTimes, GetParam().readTimes);
  EXPECT_EQ(manager->currentSession(), GetParam().published ? std::optional(kSongSession) : std::nullopt);
  EXPECT_EQ(publications, 1);
  EXPECT_EQ(watcher.starts, 1);
}

// Seven readings have six gaps, so a search that finds nothing ends at 6 * 0.25 = 1.5 s, with a
// single publication of no session. A hit ends the series at once.
INSTANTIATE_TEST_SUITE_P(Initial, InitialRefreshTest,
                         ::testing::Values(InitialCase{"never", -1, {0, 0.25, 0.5, 0.75, 1, 1.25, 1.5}, false},
                                           InitialCase{"at_the_fourth_reading", 3, {0, 0.25, 0.5, 0.75}, true},
                                           InitialCase{"at_once", 0, {0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EventCase {
  const char* name;
  ProToolsSessionEvent event;
  bool running;
  bool shown;
  int reads;
  bool sessionAfter;
  double takes;
};

class WatcherEventTest : public SessionManagerTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(WatcherEventTest, EachEventRunsItsRefreshAndPublishesOnce) {
  const EventCase& row = GetParam();
  launcher.setRunning(true);
  repository.show(kSongSession);
  make();
  manager->startWatching();
  driveUntil([&] { return watcher.stream->readerIdle(); });
  ASSERT_EQ(manager->currentSession(), kSongSession);

  launcher.setRunning(row.running);
  repository.show(row.shown ? std::optional(kSongSession) : std::nullopt);
  const int readsBefore = repository.reads();
  const int publicationsBefore = publications;
  const double start = seconds();
  watcher.stream->push(row.event);
  // An idle reader may still be the state from before the push, so the wait also asks for a new
  // publication.
  driveUntil([&] { return publications > publicationsBefore && watcher.stream->readerIdle(); });

  EXPECT_EQ(repository.reads() - readsBefore, row.reads);
  EXPECT_EQ(publications - publicationsBefore, 1);  // also when the value did not change
  EXPECT_EQ(manager->currentSession(), row.sessionAfter ? std::optional(kSongSession) : std::nullopt);
  EXPECT_EQ(seconds() - start, row.takes);
}

// An opened event that finds no session retries: six reads over 5 s. A closed event takes one read
// as the answer, whether it shows a session or not, and a quit clears the session with no read,
// even though the repository still shows one.
INSTANTIATE_TEST_SUITE_P(
    Events, WatcherEventTest,
    ::testing::Values(EventCase{"opened_without_a_session", ProToolsSessionEvent::opened, true, false, 6, false, 5},
                      EventCase{"created_with_the_session", ProToolsSessionEvent::created, true, true, 1, true, 0},
                      EventCase{"subscribed_with_the_session", ProToolsSessionEvent::subscribed, true, true, 1, true, 0},
                      EventCase{"closed_but_still_shown", ProToolsSessionEvent::closed, true, true, 1, true, 0},
                      EventCase{"closed", ProToolsSessionEvent::closed, true, false, 1, false, 0},
                      EventCase{"quit", ProToolsSessionEvent::proToolsQuit, false, true, 0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// One safety poll: whether Pro Tools runs, and what the probe reads.
struct Poll {
  bool running;
  SessionReading reading;
};

struct StreakCase {
  const char* name;
  // Run in order against one manager, so a streak carries over from one poll to the next.
  std::vector<Poll> polls;
  std::optional<SessionInfo> sessionAfter;
};

class SafetyPollStreakTest : public SessionManagerTest, public ::testing::WithParamInterface<StreakCase> {};

TEST_P(SafetyPollStreakTest, ClearsOnlyAfterTwoMissesInARow) {
  useProbe = true;
  launcher.setRunning(true);
  probe.answer(SessionReading::open(kSongSession));
  make();
  manager->refreshSession();
  ASSERT_EQ(manager->currentSession(), kSongSession);

  for (const Poll& poll : GetParam().polls) {
    launcher.setRunning(poll.running);
    probe.answer(poll.reading);
    manager->pollSessionOnce();
  }
  EXPECT_EQ(manager->currentSession(), GetParam().sessionAfter);
}

// Objects in one source file are initialised in the order of their definitions, so kSongSession
// and kOtherSession, defined further up, are ready when these readings use them.
const Poll kPollGone{false, SessionReading::noSession()};
const Poll kPollNoSession{true, SessionReading::noSession()};
const Poll kPollUnreadable{true, SessionReading::unreadable()};
const Poll kPollUnreachable{true, SessionReading::proToolsUnreachable()};
const Poll kPollSongOpen{true, SessionReading::open(kSongSession)};
const Poll kPollOtherOpen{true, SessionReading::open(kOtherSession)};

// An unreadable poll neither counts nor resets: no session, unreadable, no session makes two
// misses and clears. After no session, gone, song open, the last no session is a first miss again,
// so the session stays. Finding a different session needs no streak and replaces the current one
// at the first poll.
INSTANTIATE_TEST_SUITE_P(
    Streaks, SafetyPollStreakTest,
    ::testing::Values(StreakCase{"gone_once", {kPollGone}, kSongSession}, StreakCase{"gone_twice", {kPollGone, kPollGone}, std::nullopt},
                      StreakCase{"gone_back_gone", {kPollGone, kPollSongOpen, kPollGone}, kSongSession},
                      StreakCase{"no_session_twice", {kPollNoSession, kPollNoSession}, std::nullopt},
                      StreakCase{"unreadable_keeps_the_streak", {kPollNoSession, kPollUnreadable, kPollNoSession}, std::nullopt},
                      StreakCase{"unreachable_changes_nothing", {kPollUnreachable, kPollUnreachable}, kSongSession},
                      StreakCase{"gone_resets_the_no_session_streak", {kPollNoSession, kPollGone, kPollSongOpen, kPollNoSession}, kSongSession},
                      StreakCase{"another_session", {kPollOtherOpen}, kOtherSession}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionManagerTest, TheSafetyPollFindingTheSameSessionPublishesNothing) {
  useProbe = true;
  launcher.setRunning(true);
  probe.answer(SessionReading::open(kSongSession));
  make();
  manager->refreshSession();
  const int before = publications;
  manager->pollSessionOnce();
  // Unlike a watcher event, which publishes even an unchanged value, a poll with the same result
  // stays silent.
  EXPECT_EQ(publications, before);
}

TEST_F(SessionManagerTest, TheSafetyPollChangesNothingWhileAnOpenRuns) {
  useProbe = true;
  launcher.setRunning(true);
  probe.answer(SessionReading::open(kSongSession));
  repository.show(kSongSession);
  make();
  manager->refreshSession();
  auto open = runAsync([&] { manager->openSession("/Sessions/Other/Other.ptx"); });
  // The open must be waiting on the clock before the polls start; otherwise they could run before
  // it is in flight and would be allowed to clear the session.
  awaitSleeper();

  // Two polls with the launcher stopped would normally clear the session. The unchanged count
  // shows that a poll during an open leaves before it even checks whether the launcher runs.
  const std::size_t livenessChecks = recorded(pollTimes).size();
  launcher.setRunning(false);
  manager->pollSessionOnce();
  manager->pollSessionOnce();
  EXPECT_EQ(recorded(pollTimes).size(), livenessChecks);
  EXPECT_EQ(manager->currentSession(), kSongSession);

  // The manager's end cancels the open in flight, and its requester learns so.
  manager.reset();
  EXPECT_EQ(outcomeText(open), "cancelled");
}

struct IntervalCase {
  const char* name;
  std::optional<double> interval;
  bool polls;
};

class SafetyPollIntervalTest : public SessionManagerTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(SafetyPollIntervalTest, TheFirstPollComesOneIntervalAfterTheStart) {
  useProbe = true;
  launcher.setRunning(true);
  probe.answer(SessionReading::open(kSongSession));
  // Without a value the setting keeps its default, which is expected to mean no polling, like zero
  // and negative intervals.
  if (GetParam().interval) settings.safetyPollInterval = std::chrono::duration<double>(*GetParam().interval);
  make();
  manager->startWatching();
  // The initial refresh finds the session at once; time must not move before the first poll.
  while (!watcher.stream->readerIdle()) std::this_thread::yield();
  ASSERT_EQ(manager->currentSession(), kSongSession);
  if (!GetParam().polls) {
    // A poll loop would show up as a sleeper on the clock.
    EXPECT_EQ(clock.sleeperCount(), 0u);
    return;
  }
  // Changed only after the first session is confirmed, so kOtherSession can reach the manager
  // through a poll alone.
  probe.answer(SessionReading::open(kOtherSession));
  awaitSleeper();
  clock.advanceToNextWake();
  while (manager->currentSession() != kOtherSession) std::this_thread::yield();
  // The clock has moved once, from 0 to the first wake, so with an interval of 10 the time is
  // exactly 10.
  EXPECT_EQ(seconds(), *GetParam().interval);
}

INSTANTIATE_TEST_SUITE_P(Intervals, SafetyPollIntervalTest,
                         ::testing::Values(IntervalCase{"ten_seconds", 10.0, true},
                                           IntervalCase{"none", std::nullopt, false},
                                           IntervalCase{"zero", 0.0, false}, IntervalCase{"negative", -5.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvin2::sessiontest
