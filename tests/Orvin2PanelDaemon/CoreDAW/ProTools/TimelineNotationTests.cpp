/*
 * Checks how time texts become sample positions counted from the session's start, and how a range
 * written in two notations is brought into one. The cases build on each other: a timecode rate is
 * read from its text, a SessionClock is read from the session-info header with that rate inside,
 * and the clock then converts single positions and whole ranges. A text that cannot be converted
 * gives nullopt, while a range that cannot be converted comes back unchanged with its flag false.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/TimelineNotation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/TimeStringOrder.h"

namespace orvin2 {
namespace {

// The header of the session-info text as the workstation stand-in writes it.
constexpr std::string_view kStandInHeader =
    "SESSION NAME:\tSong\n"
    "SAMPLE RATE:\t48000.000000\n"
    "BIT DEPTH:\t24-bit\n"
    "SESSION START TIMECODE:\t00:00:00:00\n"
    "TIMECODE FORMAT:\t30 Frame\n"
    "# OF AUDIO TRACKS:\t2\n";

// The expected values are the whole frame count per second, whether the real rate is slowed by
// 1000/1001, and whether frame numbers are dropped. 23.976 thus becomes 24 with the slowdown.
// "Non-Drop" must not be read as drop, a 24-frame rate ignores the word, and a text without a
// number gives no rate.
TEST(TimelineNotation, TimecodeRateFromItsText) {
  struct Case {
    const char* text;
    std::optional<TimecodeRate> expected;
  };
  const std::vector<Case> cases = {
      {"30 Frame", TimecodeRate{30, false, false}},
      {"29.97 Drop Frame", TimecodeRate{30, true, true}},
      {"29.97 Frame", TimecodeRate{30, true, false}},
      {"23.976 Frame", TimecodeRate{24, true, false}},
      {"25 Frame", TimecodeRate{25, false, false}},
      {"59.94 Drop Frame", TimecodeRate{60, true, true}},
      {"30 Drop Frame", TimecodeRate{30, false, true}},
      {"30 Non-Drop", TimecodeRate{30, false, false}},
      {"24 Drop Frame", TimecodeRate{24, false, false}},
      {"Frame", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TimecodeRate::fromText(c.text), c.expected) << c.text;
}

TEST(TimelineNotation, SessionClockFromTheSessionInfoHeader) {
  EXPECT_EQ(SessionClock::fromSessionInfo(kStandInHeader),
            (SessionClock{.sampleRate = 48000, .startTimecode = "00:00:00:00", .timecodeRate = TimecodeRate{30, false, false}}));

  // Header names match in other letter case, spaces may stand in for the tab, and CRLF line ends
  // must not leak into the values.
  const std::optional<SessionClock> crlf = SessionClock::fromSessionInfo(
      "Sample Rate:  44100.000000\r\nSESSION START TIMECODE:\t01:00:00;00\r\nTIMECODE FORMAT:\t29.97 Drop Frame\r\n");
  ASSERT_TRUE(crlf);
  EXPECT_EQ(crlf->sampleRate, 44100);
  EXPECT_EQ(crlf->startTimecode, "01:00:00;00");
  EXPECT_EQ(crlf->timecodeRate, (TimecodeRate{30, true, true}));

  // Sample rate and start timecode are both required. The timecode rate is optional: without it a
  // clock still exists, but it cannot place timecodes.
  EXPECT_EQ(SessionClock::fromSessionInfo("SESSION START TIMECODE:\t00:00:00:00\n"), std::nullopt);
  EXPECT_EQ(SessionClock::fromSessionInfo("SAMPLE RATE:\t48000\n"), std::nullopt);
  const std::optional<SessionClock> noRate =
      SessionClock::fromSessionInfo("SAMPLE RATE:\t48000\nSESSION START TIMECODE:\t00:00:00:00\n");
  ASSERT_TRUE(noRate);
  EXPECT_EQ(noRate->timecodeRate, std::nullopt);
}

TEST(TimelineNotation, SamplePositionsFromTheSessionsStart) {
  // With a start of 01:00:00:00, timecodes are counted from that hour, while sample counts and
  // minutes-and-seconds are already relative to the start. So "01:00:02:00" and "0:02.000" both
  // give 96000.
  const SessionClock pal{.sampleRate = 48000, .startTimecode = "01:00:00:00", .timecodeRate = TimecodeRate{25, false, false}};
  // Drop-frame skips two frame numbers each minute except every tenth. 00:10:00;00 is therefore
  // 18000 - 18 = 17982 frames, and at 1601.6 samples a frame that is 28799971.2, returned as
  // 28799971.
  const SessionClock ntscDrop{
      .sampleRate = 48000, .startTimecode = "00:00:00;00", .timecodeRate = TimecodeRate{30, true, true}};
  const SessionClock noRate{.sampleRate = 48000, .startTimecode = "00:00:00:00", .timecodeRate = std::nullopt};
  struct Case {
    const char* text;
    const SessionClock* clock;
    std::optional<std::int64_t> expected;
  };
  // Plain arithmetic behind two rows: 83.456 s × 48000 = 4005888, and 12 frames of 25 are 0.48 s,
  // or 23040 samples. A timecode without a known rate, bars and beats, and unreadable text have no
  // position.
  const std::vector<Case> cases = {
      {"96000", &pal, 96000},
      {" 0:02.000 ", &pal, 96000},
      {"1:23.456", &pal, 4005888},
      {"01:00:02:00", &pal, 96000},
      {"01:00:00:12", &pal, 23040},
      {"00:59:59:00", &pal, std::nullopt},  // before the session starts
      {"00:01:00;02", &ntscDrop, 2882880},  // 1800 frames of 1001/30000 s
      {"00:10:00;00", &ntscDrop, 28799971},
      {"00:00:01:00", &noRate, std::nullopt},
      {"1|1|000", &pal, std::nullopt},
      {"", &pal, std::nullopt},
      {"soon", &pal, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TimelineNotation::samplePosition(c.text, *c.clock), c.expected) << c.text;
}

// Hosts before 2025.6 refuse an export whose start and end are of different location types; the
// session's bounds are a timecode start and, without an end header, a minutes-and-seconds end.
TEST(TimelineNotation, BoundsOfTwoNotationsAreSentInOne) {
  const std::optional<SessionClock> clock = SessionClock::fromSessionInfo(kStandInHeader);
  // Samples are the common notation: the start equals the session's own start and becomes 0, and
  // 83.456 s becomes 4005888.
  const TimelineNotation::Unified unified = TimelineNotation::inOneNotation({"00:00:00:00", "1:23.456"}, clock);
  EXPECT_TRUE(unified.oneNotation);
  EXPECT_EQ(unified.range, (BounceTimeline{"0", "4005888"}));
  EXPECT_EQ(TimeStringOrder::shape(unified.range.start), TimeStringOrder::shape(unified.range.stop));
}

// A range already in one notation passes through untouched and needs no clock. If either end
// cannot be converted, both keep their original text, so a half-converted range is not returned.
TEST(TimelineNotation, RangesAlreadyInOneNotationOrUnconvertible) {
  const std::optional<SessionClock> clock = SessionClock::fromSessionInfo(kStandInHeader);
  struct Case {
    const char* name;
    BounceTimeline range;
    std::optional<SessionClock> clock;
    TimelineNotation::Unified expected;
  };
  // In the print-time row, 10 s gives 480000, and 00:00:20:15 at 30 frames is 20.5 s, which gives
  // 984000. "later" counts as timecode by shape, so its pair is reported as one notation without
  // being converted.
  const std::vector<Case> cases = {
      {"both minutes and seconds", {"0:01.000", "0:05.000"}, clock, {{"0:01.000", "0:05.000"}, true}},
      {"both timecode", {"00:00:01:00", "00:00:05:00"}, std::nullopt, {{"00:00:01:00", "00:00:05:00"}, true}},
      {"an unreadable text goes as timecode", {"00:00:01:00", "later"}, clock, {{"00:00:01:00", "later"}, true}},
      {"samples and timecode", {"48000", "00:00:02:00"}, clock, {{"48000", "96000"}, true}},
      {"print time to bounds end", {"0:10.000", "00:00:20:15"}, clock, {{"480000", "984000"}, true}},
      {"no clock", {"00:00:00:00", "1:23.456"}, std::nullopt, {{"00:00:00:00", "1:23.456"}, false}},
      {"bars and beats", {"1|1|000", "0:05.000"}, clock, {{"1|1|000", "0:05.000"}, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(TimelineNotation::inOneNotation(c.range, c.clock), c.expected) << c.name;
}

}  // namespace
}  // namespace orvin2
