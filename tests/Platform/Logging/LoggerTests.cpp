/*
 * Follows a log call from a Logger through the process-wide Logging root to the store, to captures
 * and to the console. The root and its store are shared by the tests in the process, so the
 * fixture sets the configuration anew, notes the last sequence number and reads only entries after
 * it. A fixed clock makes times exact, and a probe argument shows whether a message was formatted
 * at all. The concurrency test adds writers and a reader that use the same store at once.
 */
#include "Platform/Logging/LogCapture.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Logging/Logging.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <latch>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// An argument that counts how often it is formatted, and can make formatting fail.
struct Probe {
  // Points to a counter owned by the test, which must outlive the log call; through the pointer
  // even a const Probe can count.
  std::atomic<int>* formatted;
  bool throws = false;
};

}  // namespace

// Inheriting the string_view formatter supplies the parsing of format specifications. The
// specialization has to stand before the first log call that takes a Probe.
template <>
struct fmt::formatter<Probe> : fmt::formatter<std::string_view> {
  auto format(const Probe& probe, fmt::format_context& context) const {
    // Counted before the throw, so a failed attempt counts as well.
    ++*probe.formatted;
    if (probe.throws) throw std::runtime_error("probe refused");
    return fmt::formatter<std::string_view>::format("probe", context);
  }
};

namespace platform {

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison, so it
// must stay outside the unnamed namespace. The time is printed as a raw tick count, which keeps
// even small differences visible.
void PrintTo(const LogEntry& entry, std::ostream* out) {
  *out << "#" << entry.sequence << " " << entry.subsystem << "/" << entry.category << " "
       << logLevelName(entry.level) << " @" << entry.time.time_since_epoch().count() << " \"" << entry.message
       << "\"";
}

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using std::chrono::system_clock;

constexpr const char* kSubsystem = "com.example.test.daemon";
using Messages = std::vector<std::string>;

// Every test starts from a quiet root with a fixed clock and reads only what it logged itself.
class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Logging::configure({.minimumLevel = LogLevel::info,
                        .consoleOutput = false,
                        .clock = [this] { return now_.load(); }});
    mark_ = Logging::store().lastSequence();
  }
  // The clock given in SetUp holds this fixture's `this`, while the root outlives the fixture.
  // Configuring again without it comes before now_ is destroyed.
  void TearDown() override { Logging::configure({.consoleOutput = false}); }

  std::vector<LogEntry> logged() const { return Logging::store().entriesAfter(mark_); }
  Messages loggedMessages() const {
    Messages result;
    for (const auto& entry : logged()) result.push_back(entry.message);
    return result;
  }
  void setTime(system_clock::time_point time) { now_.store(time); }

  static system_clock::time_point at(int seconds) {
    return system_clock::time_point{} + std::chrono::seconds(1'700'000'000 + seconds);
  }

  // Atomic because the clock may be read from whichever thread is logging.
  std::atomic<system_clock::time_point> now_{at(0)};
  std::uint64_t mark_ = 0;
};

TEST(LogLevelTest, NamesRoundTripAndUnknownNamesAreRefused) {
  for (auto level : {LogLevel::debug, LogLevel::info, LogLevel::notice, LogLevel::error, LogLevel::fault}) {
    EXPECT_EQ(parseLogLevel(logLevelName(level)), level);
  }
  EXPECT_EQ(logLevelName(LogLevel::notice), "notice");
  // Names are matched with their case, so a capital letter is enough for a refusal.
  EXPECT_EQ(parseLogLevel("Notice"), std::nullopt);
  EXPECT_EQ(parseLogLevel(""), std::nullopt);
}

TEST_F(LoggingTest, EntriesCarrySubsystemCategoryLevelTimeMessageAndSequence) {
  const Logger ptsl(kSubsystem, "ptsl");
  const Logger network(kSubsystem, "network");
  setTime(at(1));
  ptsl.notice("connected");
  setTime(at(2));
  network.error("request {} failed", 7);
  network.fault("unreachable");
  ptsl.log(LogLevel::info, "closed");

  const std::vector<LogEntry> expected = {
      {kSubsystem, "ptsl", LogLevel::notice, at(1), "connected", mark_ + 1},
      {kSubsystem, "network", LogLevel::error, at(2), "request 7 failed", mark_ + 2},
      {kSubsystem, "network", LogLevel::fault, at(2), "unreachable", mark_ + 3},
      {kSubsystem, "ptsl", LogLevel::info, at(2), "closed", mark_ + 4},
  };
  EXPECT_EQ(logged(), expected);
  // Earlier tests of this process may have logged at the same fixed times.
  auto since = Logging::store().entries(at(2));
  // The time query reaches back over the whole store, unlike logged(), so older entries are
  // removed by number.
  std::erase_if(since, [&](const LogEntry& entry) { return entry.sequence <= mark_; });
  EXPECT_THAT(since, ElementsAre(expected[1], expected[2], expected[3]));
}

TEST_F(LoggingTest, OnlyTheLiteralFirstArgumentIsAFormat) {
  const Logger logger(kSubsystem, "general");
  // Full of broken and valid placeholders: it must come out unchanged, both as the sole argument
  // and as a value for "{}".
  const std::string userText = "100% {} {0} {:x} }{";
  std::atomic<int> formatted = 0;

  logger.info("opened {} ({} bytes)", "/tmp/a.wav", 12);
  logger.info(userText);
  logger.info("{}");
  logger.info("{}", userText);
  logger.info("{:{}}", "x", -1);  // a width that fails only at run time
  // An exception from a formatter must not leave the log call. The entry keeps the raw format
  // string and gains the exception's text.
  logger.info("value {}", Probe{&formatted, true});

  EXPECT_THAT(loggedMessages(), ElementsAre("opened /tmp/a.wav (12 bytes)", userText, "{}", userText,
                                            HasSubstr("{:{}} [format error: "),
                                            "value {} [format error: probe refused]"));
}

TEST_F(LoggingTest, MessagesBelowTheMinimumLevelAreNeitherStoredNorFormatted) {
  const Logger logger(kSubsystem, "general");
  Logging::setMinimumLevel(LogLevel::notice);
  std::atomic<int> formatted = 0;

  logger.debug("debug {}", Probe{&formatted});
  logger.info("info {}", Probe{&formatted});
  logger.notice("notice {}", Probe{&formatted});
  logger.error("error");
  logger.fault("fault");

  EXPECT_THAT(loggedMessages(), ElementsAre("notice probe", "error", "fault"));
  // Three calls carry a probe but only the notice formats it, so the level is checked before any
  // formatting is done.
  EXPECT_EQ(formatted, 1);
  EXPECT_FALSE(Logger::isEnabled(LogLevel::info));
  EXPECT_TRUE(Logger::isEnabled(LogLevel::notice));
}

TEST_F(LoggingTest, CapturesKeepWhatTheirFilterMatches) {
  const Logger ptsl(kSubsystem, "ptsl");
  const Logger audio(kSubsystem, "audio");
  const Logger other("com.example.test.other", "ptsl");

  struct Case {
    LogFilter filter;
    Messages expected;
  };
  // A field left out of the filter matches everything. The empty filter even takes debug entries,
  // although the root's minimum level is info.
  const Case cases[] = {
      {{}, {"ptsl debug", "ptsl error", "audio info", "other notice"}},
      {{.subsystem = kSubsystem}, {"ptsl debug", "ptsl error", "audio info"}},
      {{.category = "ptsl"}, {"ptsl debug", "ptsl error", "other notice"}},
      {{.subsystem = kSubsystem, .category = "ptsl"}, {"ptsl debug", "ptsl error"}},
      {{.minimumLevel = LogLevel::notice}, {"ptsl error", "other notice"}},
  };
  for (const auto& c : cases) {
    // Created anew for each case, so it holds just the four messages logged in that round.
    LogCapture capture(c.filter);
    ptsl.debug("ptsl debug");
    ptsl.error("ptsl error");
    audio.info("audio info");
    other.notice("other notice");
    EXPECT_EQ(capture.messages(), c.expected) << "subsystem '" << c.filter.subsystem << "' category '"
                                              << c.filter.category << "'";
  }
}

TEST_F(LoggingTest, ACaptureSeesDebugEntriesThatTheStoreDoesNotKeep) {
  const Logger logger(kSubsystem, "automation");
  {
    LogCapture capture({.category = "automation"});
    logger.debug("step {}", 1);
    logger.info("done");

    const auto captured = capture.entries();
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[0].level, LogLevel::debug);
    EXPECT_EQ(captured[0].sequence, 0u);  // not stored
    // The debug entry used up no number, so the first stored entry directly follows the mark.
    EXPECT_EQ(captured[1].sequence, mark_ + 1);
    EXPECT_THAT(loggedMessages(), ElementsAre("done"));
    capture.clear();
    EXPECT_TRUE(capture.messages().empty());
  }
  // An open capture is what made debug worth formatting; once it is destroyed the root's minimum
  // of info decides again.
  EXPECT_FALSE(Logger::isEnabled(LogLevel::debug));
}

TEST_F(LoggingTest, ConcurrentLoggingLosesNothingAndNumbersEntriesInOrder) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 1000;
  constexpr std::uint64_t kTotal = kThreads * kPerThread;
  // All 8 * 1000 = 8000 entries must fit the default limit, or entries dropped by the store would
  // look like lost ones.
  static_assert(kTotal <= LogStoreLimits{}.maxEntries);

  // A reader drains the store while the writers run, as the daily log file does.
  std::vector<LogEntry> drained;
  std::thread reader([&] {
    std::uint64_t last = mark_;
    while (drained.size() < kTotal) {
      for (auto& entry : Logging::store().entriesAfter(last)) {
        // Returning instead of looping on lets the join below finish; the size check then fails,
        // where waiting for a missing entry would hang the test.
        if (entry.sequence != last + 1) return;  // a gap or a repeat: checked below
        last = entry.sequence;
        drained.push_back(std::move(entry));
      }
      std::this_thread::yield();
    }
  });
  std::latch start(kThreads);
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      const Logger logger(kSubsystem, "thread-" + std::to_string(t));
      // Holds each writer until all eight are ready, so that their calls really overlap.
      start.arrive_and_wait();
      for (int i = 0; i < kPerThread; ++i) logger.info("{}", i);
    });
  }
  for (auto& writer : writers) writer.join();
  // `drained` belongs to the reader thread until this join; reading it earlier would be a data
  // race.
  reader.join();

  ASSERT_EQ(drained.size(), kTotal);
  EXPECT_EQ(logged(), drained);
  std::vector<int> nextPerThread(kThreads, 0);
  for (std::uint64_t i = 0; i < kTotal; ++i) {
    ASSERT_EQ(drained[i].sequence, mark_ + 1 + i);
    const int thread = std::stoi(drained[i].category.substr(std::string("thread-").size()));
    // Numbers of different threads may mix, but each thread's own messages must count up from 0.
    // An entry of "thread-3" is compared with counter 3, which then moves on.
    EXPECT_EQ(drained[i].message, std::to_string(nextPerThread[thread]++));
  }
  EXPECT_EQ(nextPerThread, std::vector<int>(kThreads, kPerThread));
}

TEST_F(LoggingTest, ConsoleWritesCompactLinesOnlyWhenSwitchedOn) {
  std::FILE* console = std::tmpfile();
  ASSERT_NE(console, nullptr);
  Logging::configure({.minimumLevel = LogLevel::info,
                      .consoleOutput = true,
                      .consoleStream = console,
                      .clock = [] { return at(5) + std::chrono::milliseconds(250); }});
  const Logger logger(kSubsystem, "ptsl");
  // Makes debug entries wanted by someone, so the debug call below is not skipped early and the
  // console has to apply the minimum level itself.
  LogCapture wantsDebug;

  logger.notice("hello {}", 1);
  logger.debug("below the minimum level");
  Logging::setConsoleOutput(false);
  logger.notice("while switched off");
  // Takes the stream out of the root's configuration before it is closed below.
  Logging::configure({.consoleOutput = false});

  std::fflush(console);
  // Moves back to the start, as the stream's position is at the end of what was written.
  std::rewind(console);
  char buffer[512] = {};
  const std::size_t size = std::fread(buffer, 1, sizeof buffer - 1, console);
  std::fclose(console);
  // The hour depends on the time zone, so just the digits' shape is checked, while .250 comes from
  // the clock. The pattern must match the whole text, so a second line would fail it.
  EXPECT_THAT(std::string(buffer, size), MatchesRegex("[0-9]{2}:[0-9]{2}:[0-9]{2}\\.250 notice \\[ptsl\\] hello 1\n"));
}

}  // namespace
}  // namespace platform
