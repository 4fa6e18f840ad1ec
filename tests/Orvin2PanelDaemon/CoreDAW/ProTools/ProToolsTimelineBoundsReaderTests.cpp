/*
 * Drives the session bounds reader against a fake PTSL client whose text export is a canned
 * session info text. A read registers, asks for the text once, closes the connection, and then
 * yields start and end texts plus an optional clock taken from the headers. The end comes from the
 * end header when there is one, otherwise from the last clip in the track listing. The failure
 * cases run on clients of their own, so that the number of closes can be checked per case.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTimelineBoundsReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using varda::protools::PTSLError;

constexpr std::string_view kHeader =
    "SESSION NAME:\tSong\n"
    "SAMPLE RATE:\t48000.000000\n"
    "SESSION START TIMECODE:\t00:00:00:00\n"
    "TIMECODE FORMAT:\t30 Frame\n";

// A track listing in minutes and seconds, whose last clip ends at 1:23.456.
constexpr std::string_view kTracks =
    "\n\nO N L I N E  C L I P S  I N  S E S S I O N\n"
    "CLIP NAME\tSource File\n"
    "Kick_01\tKick.wav\n"
    "Kick_02\tKick.wav\n"
    "\n\nT R A C K  L I S T I N G\n"
    "TRACK NAME:\tKick\n"
    "CHANNEL \tEVENT   \tCLIP NAME                     \tSTART TIME    \tEND TIME      \tDURATION      \tSTATE\n"
    "1\t1\tKick_01\t0:00.000\t0:10.000\t0:10.000\tUnmuted\n"
    "1\t2\tKick_02\t1:20.000\t1:23.456\t0:03.456\tUnmuted\n"
    "\n";

// The log capture is a member, so it is listening before a test body runs its first read. Each
// call of read() builds a new reader over the same fake client, whose recorded calls would add up
// over several reads.
class TimelineBoundsReader : public ::testing::Test {
 protected:
  SessionTimelineReading read() { return ProToolsTimelineBoundsReader(client).read({}); }
  std::size_t closes() const { return client.callCount("close"); }

  testsupport::FakePTSLClient client;
  platform::LogCapture log{{.subsystem = std::string(Log::kSubsystem), .category = "automation"}};
};

TEST_F(TimelineBoundsReader, BothHeadersGiveTheBoundsAndTheClock) {
  // The end header sits before a track listing that ends much earlier, at 1:23.456, so the
  // expected end of 00:05:00:00 shows that the header wins over the clips.
  client.onExportSessionInfoAsText(
      [] { return std::string(kHeader) + "SESSION END TIMECODE:\t00:05:00:00\n" + std::string(kTracks); });
  const SessionTimelineReading reading = read();
  EXPECT_EQ(reading.bounds, (SessionTimelineBounds{.start = "00:00:00:00", .end = "00:05:00:00"}));
  // The clock is parsed, not copied: "48000.000000" becomes the whole number 48000 and "30 Frame"
  // becomes a rate of 30 with both flags false.
  EXPECT_EQ(reading.clock, (SessionClock{.sampleRate = 48000,
                                         .startTimecode = "00:00:00:00",
                                         .timecodeRate = TimecodeRate{30, false, false}}));
  EXPECT_THAT(client.calls(), ElementsAre("connect Varda!/Orvin", "exportSessionInfoAsText", "close"));
  EXPECT_THAT(log.messages(), ElementsAre("session bounds: start '00:00:00:00' end '00:05:00:00'"));
}

TEST_F(TimelineBoundsReader, WithoutAnEndHeaderTheLastClipEndsTheSessionAndTheRangeCanBeSentInOneNotation) {
  client.onExportSessionInfoAsText([] { return std::string(kHeader) + std::string(kTracks); });
  const SessionTimelineReading reading = read();
  EXPECT_EQ(reading.bounds, (SessionTimelineBounds{.start = "00:00:00:00", .end = "1:23.456"}));
  // The two bounds are in different notations here, a timecode and minutes with seconds, and the
  // clock is what lets them be brought together as samples. The start equals the session's start
  // timecode, so it is 0; the end is 83.456 s × 48000 = 4005888.
  const TimelineNotation::Unified sent =
      TimelineNotation::inOneNotation({reading.bounds.start, reading.bounds.end}, reading.clock);
  EXPECT_EQ(sent.range, (BounceTimeline{"0", "4005888"}));
  EXPECT_EQ(closes(), 1u);
}

TEST_F(TimelineBoundsReader, FailuresComeBackUnchangedAndCloseOnlyAfterRegistering) {
  struct Case {
    const char* name;
    std::function<void()> connect;
    std::function<std::string()> text;
    std::string expectedError;
    // Zero when connecting throws, as there is then no registration to close; one when anything
    // after it fails, so an error must not skip the close.
    std::size_t expectedCloses;
  };
  const std::vector<Case> cases = {
      {"registration fails", [] { throw PTSLError::connectionFailed("no Pro Tools"); },
       [] { return std::string(kHeader); }, "no Pro Tools", 0},
      {"the text request fails", [] {}, []() -> std::string { throw PTSLError::commandFailed("busy"); }, "busy", 1},
      {"no start header", [] {},
       [] { return std::string("SESSION END TIMECODE:\t00:05:00:00\n") + std::string(kTracks); },
       std::string(SessionTimelineBoundsError::kNoSessionStartText), 1},
      {"no end and nothing on the timeline", [] {}, [] { return std::string(kHeader); },
       std::string(SessionTimelineBoundsError::kNoSessionEndText), 1},
  };
  for (const Case& c : cases) {
    // A client per case keeps the close count from carrying over into the next case.
    testsupport::FakePTSLClient fresh;
    fresh.onConnect(c.connect);
    fresh.onExportSessionInfoAsText(c.text);
    std::string error;
    try {
      ProToolsTimelineBoundsReader(fresh).read({});
      // Reached only when read() returns normally. It records a failure without leaving the loop,
      // so the remaining cases still run.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::exception& thrown) {
      error = thrown.what();
    }
    EXPECT_THAT(error, ::testing::HasSubstr(c.expectedError)) << c.name;
    EXPECT_EQ(fresh.callCount("close"), c.expectedCloses) << c.name;
  }
  // The capture spans the whole loop: the line with the session bounds is logged for a successful
  // read, and none of these failures may leave one.
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(TimelineBoundsReader, ATextWithoutClockHeadersStillGivesTheBounds) {
  client.onExportSessionInfoAsText([] {
    return std::string("SESSION START TIMECODE:\t01:00:00:00\nSESSION END TIMECODE:\t01:02:00:00\n");
  });
  const SessionTimelineReading reading = read();
  EXPECT_EQ(reading.bounds.end, "01:02:00:00");
  // Without a sample rate or timecode format there is no clock to build. That is not an error: the
  // reader hands back the bounds and leaves the clock empty.
  EXPECT_EQ(reading.clock, std::nullopt);
}

}  // namespace
}  // namespace orvin2
