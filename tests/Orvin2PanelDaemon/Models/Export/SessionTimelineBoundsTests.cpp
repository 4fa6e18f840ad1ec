// The session's start and end read from Pro Tools' session-info text, with the last clip's end
// standing in for a missing end.
#include "Orvin2PanelDaemon/Models/Export/SessionTimelineBounds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace orvin2 {

// Readable failure output (found by argument-dependent lookup, so outside the anonymous namespace).
void PrintTo(const SessionTimelineBounds& bounds, std::ostream* os) {
  *os << "{start: " << testing::PrintToString(bounds.start) << ", end: " << testing::PrintToString(bounds.end) << "}";
}
// Every kind except noSessionStart prints as noSessionEnd, so a further kind needs its own branch
// here to be named correctly in a failure.
void PrintTo(SessionTimelineBoundsError::Kind kind, std::ostream* os) {
  *os << (kind == SessionTimelineBoundsError::Kind::noSessionStart ? "noSessionStart" : "noSessionEnd");
}

namespace {

using varda::protools::SessionClipImport;
using varda::protools::SessionTrackImport;
using Outcome = std::variant<SessionTimelineBounds, SessionTimelineBoundsError::Kind>;

// Times are in seconds. A duration of nullopt makes a clip whose length is not known, which the
// resolver treats as ending at its own start.
SessionClipImport clipAt(double start, std::optional<double> duration) {
  return SessionClipImport{.fileURL = "/Audio/x.wav", .startTime = start, .duration = duration};
}

// Folds a thrown error into the same variant as returned bounds, so a table row can expect either
// one and a single comparison covers both. An exception of another type is not caught here and
// fails the running test.
Outcome outcomeOf(const std::string& report, const std::vector<SessionTrackImport>& arrangement) {
  try {
    return SessionTimelineBounds::resolve(report, arrangement);
  } catch (const SessionTimelineBoundsError& error) {
    return error.kind();
  }
}

// These lines carry names other than the two that matter, so the cases built on this text also
// show that the start and end are found after unrelated lines.
const std::string kHeader =
    "SESSION NAME:\tSong\n"
    "SAMPLE RATE:\t48000.000000\n"
    "BIT DEPTH:\t24-bit\n";
// Follows the headers in some reports. Its own name-and-value line must not be taken for a bound.
const std::string kTrackListing =
    "\n"
    "T R A C K  L I S T I N G\n"
    "TRACK NAME:\tKick\n";

struct BoundsCase {
  const char* label;
  std::string report;
  std::vector<SessionTrackImport> arrangement;
  Outcome expected;
};

// In the shared clips the latest end is 60.0 + 1.25 = 61.25 s, written "1:01.250". It belongs to
// the first track and the second track ends at 4.0 s, so the result must be the maximum over all
// tracks, not the end of the last track listed.
std::vector<BoundsCase> boundsCases() {
  const std::vector<SessionTrackImport> clips = {
      {.name = "Kick", .clips = {clipAt(2.0, 10.5), clipAt(60.0, 1.25)}},
      {.name = "Pad", .clips = {clipAt(0.0, 4.0)}},
  };
  using Kind = SessionTimelineBoundsError::Kind;
  // A bound read from the text keeps its timecode form, while one derived from clips is written as
  // minutes and seconds. With clips at 5.0 + 2.0 = 7.0 s and at 90.0 s without a duration, the end
  // is "1:30.000". Clips ending at -1.0 + 1.0 = 0 s and at -3.0 s leave no end above zero, so that
  // case expects noSessionEnd. The first line with a matching name decides: an empty start there
  // is not replaced by a later one.
  return {
      {"both headers", kHeader + "SESSION START TIMECODE:\t00:00:00:00\nSESSION END TIMECODE:\t00:03:12:10\n" + kTrackListing,
       clips, SessionTimelineBounds{"00:00:00:00", "00:03:12:10"}},
      {"no end header: the last clip's end", kHeader + "SESSION START TIMECODE:\t01:00:00:00\n" + kTrackListing, clips,
       SessionTimelineBounds{"01:00:00:00", "1:01.250"}},
      {"a clip without a duration ends where it starts",
       "SESSION START TIMECODE:\t00:00:00:00\n",
       {{.name = "A", .clips = {clipAt(5.0, 2.0)}}, {.name = "B", .clips = {clipAt(90.0, std::nullopt)}}},
       SessionTimelineBounds{"00:00:00:00", "1:30.000"}},
      {"no end and no clips", "SESSION START TIMECODE:\t00:00:00:00\n", {}, Kind::noSessionEnd},
      {"no end and every clip ends at or before 0 s", "SESSION START TIMECODE:\t00:00:00:00\n",
       {{.name = "A", .clips = {clipAt(-1.0, 1.0), clipAt(-3.0, std::nullopt)}}, {.name = "B", .clips = {}}},
       Kind::noSessionEnd},
      {"no start, whatever the end", kHeader + "SESSION END TIMECODE:\t00:03:12:10\n", clips, Kind::noSessionStart},
      {"an empty start is absent, even with a later start line",
       "SESSION START TIMECODE: \t \nSESSION START TIMECODE:\t00:00:00:00\nSESSION END TIMECODE:\t00:01:00:00\n", clips,
       Kind::noSessionStart},
      {"an empty end falls back to the clips",
       "SESSION START TIMECODE:\t00:00:00:00\nSESSION END TIMECODE:\t\t\n", clips,
       SessionTimelineBounds{"00:00:00:00", "1:01.250"}},
      {"names match in any case and with any separators",
       "session start timecode:  00:59:58:00 \nSession_End_Timecode:\t01:02:00:00\n", clips,
       SessionTimelineBounds{"00:59:58:00", "01:02:00:00"}},
      {"punctuation and symbols in a name are dropped; an accented letter stays itself",
       "SESSION • START – TIMECODE:\t00:00:00:00\nSESSION END TIMECODÉ:\t00:01:00:00\n", clips,
       SessionTimelineBounds{"00:00:00:00", "1:01.250"}},
      {"a line that begins with a colon has no name", ": SESSION START TIMECODE:\t00:00:00:00\n", clips,
       Kind::noSessionStart},
      {"only the first colon separates the value",
       "SESSION START TIMECODE:00:00:00:00\nNOTE: SESSION END TIMECODE: 00:01:00:00\n", clips,
       SessionTimelineBounds{"00:00:00:00", "1:01.250"}},
  };
}

TEST(SessionTimelineBoundsTest, ResolvesTheBoundsOfEveryReportForm) {
  for (const BoundsCase& c : boundsCases()) {
    // The label names the failing row, and EXPECT rather than ASSERT lets the remaining rows still
    // run.
    EXPECT_EQ(outcomeOf(c.report, c.arrangement), c.expected) << c.label;
  }
}

// Pro Tools may write its text with CR LF line ends; the lines and their values are the same.
TEST(SessionTimelineBoundsTest, CrLfLineEndsReadLikeLineFeeds) {
  for (const BoundsCase& c : boundsCases()) {
    std::string crLf;
    // The carriage return must not stay in a value: "00:00:00:00\r" would differ from the expected
    // text, and an end holding only tabs and a carriage return must still count as empty and fall
    // back to the clips.
    for (const char character : c.report) crLf += character == '\n' ? std::string("\r\n") : std::string(1, character);
    EXPECT_EQ(outcomeOf(crLf, c.arrangement), c.expected) << c.label;
  }
}

TEST(SessionTimelineBoundsTest, ErrorsSpeakToTheUser) {
  // The two texts are read through different accessors, what() here and localizedDescription()
  // below, and the user sees this wording, so a change to it has to be made here as well.
  EXPECT_STREQ(SessionTimelineBoundsError::noSessionStart().what(), "Couldn’t read this session’s start from Pro Tools.");
  EXPECT_EQ(SessionTimelineBoundsError::noSessionEnd().localizedDescription(),
            "This session has nothing on the timeline, so it has no end to render up to.");
  EXPECT_NE(SessionTimelineBoundsError::noSessionStart(), SessionTimelineBoundsError::noSessionEnd());
}

TEST(SessionTimelineBoundsTest, WritesSecondsAsMinutesSecondsAndMilliseconds) {
  // Rounding to milliseconds comes before the split into minutes, so 59.9996 s carries over to
  // "1:00.000" instead of showing sixty seconds. Minutes do not roll into hours: 7200.001 s gives
  // "120:00.001". Negative and NaN input both give "0:00.000".
  const std::pair<double, const char*> cases[] = {
      {83.4567, "1:23.457"},  {3600.0, "60:00.000"}, {0.0, "0:00.000"},         {59.9996, "1:00.000"},
      {7200.001, "120:00.001"}, {-5.0, "0:00.000"},    {std::nan(""), "0:00.000"}, {0.0004, "0:00.000"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(SessionTimelineBounds::minSecsString(seconds), text) << seconds;
}

}  // namespace
}  // namespace orvin2
