// The client's timeline selection: how the selection is read (trimming, empty ranges, unreadable
// replies), and the roll-keeping write on each host generation: the exact commands and bodies, the
// refusal that makes the client send roll fields from then on, the restoring of the lengths, and
// the notes the caller gets when Pro Tools reset the rolls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Coding/CodingError.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "tests/VardaProToolsKit/Client/ScriptedClient.h"

namespace varda::protools {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testsupport::failedReply;
using testsupport::reply;
using testsupport::ScriptedClient;

using Sent = std::pair<PTSLCommand, std::string>;

// Pairs each command with its body text in sending order, so one comparison covers how many
// requests went out, in which order and with what JSON. Bodies are compared as text: a reordered
// key or an extra space fails the test.
std::vector<Sent> sentBodies(const ScriptedClient& host) {
  std::vector<Sent> sent;
  for (const auto& request : host.sent()) sent.emplace_back(request.command, request.bodyJSON);
  return sent;
}

using testsupport::ptslLogs;

constexpr auto kGet = PTSLCommand::getTimelineSelection;
constexpr auto kSet = PTSLCommand::setTimelineSelection;

using testsupport::k2024_10;
using testsupport::k2025_6;
using testsupport::k2025_10;

// The selection before the write: 48000 to 96000 samples, pre-roll from 24000 (on), post-roll to
// 120000 (off): lengths 24000 and 24000.
constexpr const char* kCurrentSelection =
    R"({"in_time":"48000","out_time":"96000","play_start_marker_time":"48000","pre_roll_start_time":"24000",)"
    R"("post_roll_stop_time":"120000","pre_roll_enabled":true,"post_roll_enabled":false})";

// The note is compared as a whole string, so this wording has to match the client's exactly. The
// lengths come from kCurrentSelection: 48000 - 24000 = 24000 before the start and 120000 - 96000 =
// 24000 after the stop.
std::string rollsResetNote(int pre, int post) {
  return "Pro Tools reset the session's pre-roll and post-roll to zero when the timeline selection was set (they "
         "were " +
         std::to_string(pre) + " and " + std::to_string(post) +
         " samples long); set them again in Pro Tools if you need them.";
}

// --- Reading the selection

struct ReadCase {
  std::string name;
  std::string replyBody;
  // Equal start and stop give nullopt here: 4800 to 4800 has no length, so this call reports no
  // selection.
  std::optional<TimelineRange> getSelection;   // getTimelineSelection()
  // The same reply read through the call that names a unit, which keeps an empty range: 4800 to
  // 4800 comes back as it is.
  std::optional<TimelineRange> inSamples;      // timelineSelection(samples)
};

// Both reads agree except on an empty range. A start or stop that is absent, blank after trimming
// or not a JSON string makes the whole reply no selection: "out_time":200 is not converted to
// text, and the good start is not returned alone.
TEST(GRPCPTSLClientTimelineTests, ReadsTheSelectionFromTheReply) {
  const std::vector<ReadCase> cases = {
      {"a range", R"({"in_time":"01:00:00:00","out_time":"01:00:10:00"})", TimelineRange{"01:00:00:00", "01:00:10:00"},
       TimelineRange{"01:00:00:00", "01:00:10:00"}},
      {"an insertion point is no selection, except in a chosen unit", R"({"in_time":"4800","out_time":"4800"})",
       std::nullopt, TimelineRange{"4800", "4800"}},
      {"spaces and tabs trimmed", "{\"in_time\":\" 100\\t\",\"out_time\":\"200 \"}", TimelineRange{"100", "200"},
       TimelineRange{"100", "200"}},
      {"a number is no text", R"({"in_time":"100","out_time":200})", std::nullopt, std::nullopt},
      {"a missing stop", R"({"in_time":"100"})", std::nullopt, std::nullopt},
      {"a blank start", R"({"in_time":" \t","out_time":"200"})", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedClient host(k2025_6);
    // A handler set with on keeps answering, so both reads below see this body; a reply added with
    // enqueue is used up by one request.
    host.transport->on(kGet, [&](const PTSLRequest&) { return reply(c.replyBody); });
    EXPECT_EQ(host.client->getTimelineSelection(), c.getSelection);
    EXPECT_EQ(host.client->timelineSelection(PTSLTimelineLocationType::samples), c.inSamples);
  }
}

// Both the field name and the spelling of its value change at 2025.6: time_scale with Samples
// before, location_type with TLType_Samples from then on. An unknown version gets the older form.
// getTimelineSelection takes no unit and asks in time code.
TEST(GRPCPTSLClientTimelineTests, AsksInTheUnitSpelledForTheHost) {
  struct Case {
    std::optional<PTSLVersion> version;
    std::string timeCodeBody;
    std::string samplesBody;
  };
  const std::vector<Case> cases = {
      {std::nullopt, R"({"time_scale":"TimeCode"})", R"({"time_scale":"Samples"})"},
      {k2024_10, R"({"time_scale":"TimeCode"})", R"({"time_scale":"Samples"})"},
      {k2025_6, R"({"location_type":"TLType_TimeCode"})", R"({"location_type":"TLType_Samples"})"},
      {k2025_10, R"({"location_type":"TLType_TimeCode"})", R"({"location_type":"TLType_Samples"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version ? c.version->description() : "unknown");
    ScriptedClient host(c.version);
    host.client->getTimelineSelection();
    host.client->timelineSelection(PTSLTimelineLocationType::samples);
    EXPECT_THAT(sentBodies(host), ElementsAre(Sent{kGet, c.timeCodeBody}, Sent{kGet, c.samplesBody}));
  }
}

// [1,2] is valid JSON but not an object, so the reads return nullopt and log the body instead of
// throwing, unlike a reply that is not JSON at all.
TEST(GRPCPTSLClientTimelineTests, AnArrayReplyIsNoSelectionAndIsLogged) {
  ScriptedClient host(k2025_6);
  host.transport->on(kGet, [](const PTSLRequest&) { return reply(R"([1,2])"); });
  platform::LogCapture capture(ptslLogs());
  EXPECT_EQ(host.client->getTimelineSelection(), std::nullopt);
  EXPECT_EQ(host.client->timelineSelection(PTSLTimelineLocationType::samples), std::nullopt);
  // The read with a chosen unit puts that unit in its log line and the plain read does not, so the
  // two can be told apart in a log.
  EXPECT_THAT(capture.messages(), ElementsAre("PTSL GetTimelineSelection: unreadable body: [1,2]",
                                              "PTSL GetTimelineSelection (TLType_Samples): unreadable body: [1,2]"));
}

// Text that does not parse is an error for the caller. Returning nullopt here would make a broken
// reply look like a session with nothing selected.
TEST(GRPCPTSLClientTimelineTests, AReplyThatIsNotJsonFailsTheRead) {
  ScriptedClient host(k2025_6);
  host.transport->on(kGet, [](const PTSLRequest&) { return reply("selection?"); });
  EXPECT_THROW(host.client->getTimelineSelection(), platform::DecodingError);
  EXPECT_THROW(host.client->timelineSelection(PTSLTimelineLocationType::timeCode), platform::DecodingError);
}

// 2025.5.9 is the near miss: its 5 is below 6, whatever the last number says. An unknown version
// counts as one that does not state units.
TEST(GRPCPTSLClientTimelineTests, StatesTimelineUnitsFrom2025_6) {
  EXPECT_FALSE(ScriptedClient(std::nullopt).client->statesTimelineUnits());
  EXPECT_FALSE(ScriptedClient(PTSLVersion{2025, 5, 9}).client->statesTimelineUnits());
  EXPECT_TRUE(ScriptedClient(k2025_6).client->statesTimelineUnits());
  EXPECT_TRUE(ScriptedClient(k2025_10).client->statesTimelineUnits());
}

// --- Writing the selection

TEST(GRPCPTSLClientTimelineTests, From2025_10TheSelectionIsWrittenOnceWithoutRolls) {
  ScriptedClient host(k2025_10);
  EXPECT_THAT(host.client->setTimelineSelection("100", "200", "150", PTSLTimelineLocationType::samples), IsEmpty());
  // Without a playback start and a unit, the start of the range serves as play_start_marker_time
  // and location_type is left out of the body.
  EXPECT_THAT(host.client->setTimelineSelection("01:00:00:00", "01:00:01:00"), IsEmpty());
  EXPECT_THAT(sentBodies(host),
              ElementsAre(Sent{kSet, R"({"play_start_marker_time":"150","in_time":"100","out_time":"200",)"
                                     R"("location_type":"TLType_Samples"})"},
                          Sent{kSet, R"({"play_start_marker_time":"01:00:00:00","in_time":"01:00:00:00",)"
                                     R"("out_time":"01:00:01:00"})"}));
}

// The refusal's text decides, not its code: AnyOtherRefusalOfTheDirectWriteFailsIt uses the same
// PT_InvalidParameter and gets an error. Here the text names a roll field, so the client repeats
// the write with rolls inside the same call and the caller sees no failure.
TEST(GRPCPTSLClientTimelineTests, AHostRefusingTheBodyWithoutRollsGetsRollsFromThenOn) {
  ScriptedClient host(k2025_10);
  host.transport->enqueue(kSet, failedReply("PT_InvalidParameter", "Missing field pre_roll_start_time"));
  // This reply has no roll fields, so the lengths count as zero and neither a read-back nor a
  // restoring write follows.
  host.transport->on(kGet, [](const PTSLRequest&) { return reply(R"({"in_time":"100","out_time":"200"})"); });
  platform::LogCapture capture(ptslLogs());

  EXPECT_THAT(host.client->setTimelineSelection("100", "200", "100", PTSLTimelineLocationType::samples), IsEmpty());
  EXPECT_THAT(capture.messages(), testing::Contains("PTSL SetTimelineSelection: host PTSL 2025.10.0 refused the body "
                                                    "without roll fields — sending them from now on"));
  // Zero-length rolls: the pre-roll starts where the range starts (100) and the post-roll stops
  // where the range stops (200). Both flags are off because the read reported neither as on.
  const std::string withRolls =
      R"({"play_start_marker_time":"100","in_time":"100","out_time":"200","location_type":"TLType_Samples",)"
      R"("pre_roll_start_time":"100","post_roll_stop_time":"200","pre_roll_enabled":"TBool_False",)"
      R"("post_roll_enabled":"TBool_False"})";
  const std::string withoutRolls =
      R"({"play_start_marker_time":"100","in_time":"100","out_time":"200","location_type":"TLType_Samples"})";
  EXPECT_THAT(sentBodies(host), ElementsAre(Sent{kSet, withoutRolls}, Sent{kGet, R"({"location_type":"TLType_Samples"})"},
                                            Sent{kSet, withRolls}));

  // The next write on the same client starts with the measuring read.
  host.client->setTimelineSelection("100", "200", "100", PTSLTimelineLocationType::samples);
  // Three requests from the first call plus a read and a write from the second make five. Had the
  // client forgotten the refusal, the fourth would be another write without rolls.
  const auto sent = sentBodies(host);
  // Ends the test on a wrong count, as the indexes 3 and 4 below could otherwise run past the end.
  ASSERT_EQ(sent.size(), 5U);
  EXPECT_EQ(sent[3].first, kGet);
  EXPECT_EQ(sent[4], (Sent{kSet, withRolls}));
}

TEST(GRPCPTSLClientTimelineTests, AnyOtherRefusalOfTheDirectWriteFailsIt) {
  ScriptedClient host(k2025_10);
  host.transport->enqueue(kSet, failedReply("PT_InvalidParameter", "in_time is after out_time"));
  try {
    host.client->setTimelineSelection("200", "100");
    // Reached when nothing was thrown. The try block, unlike EXPECT_THROW, lets the handler look
    // at the error's kind and text.
    ADD_FAILURE() << "no failure";
  } catch (const PTSLError& error) {
    EXPECT_EQ(error.kind(), PTSLError::Kind::commandFailed);
    EXPECT_THAT(error.message(), HasSubstr("in_time is after out_time"));
  }
  // The flag stayed off: the next write is direct again.
  host.client->setTimelineSelection("100", "200");
  // Had the refusal switched roll fields on, a kGet would stand between the two writes.
  EXPECT_THAT(host.sentCommands(), ElementsAre(kSet, kSet));
}

// The roll-keeping write on hosts that need roll fields, with the session's rolls 24000 samples
// long on either side.
struct RollWriteCase {
  std::string name;
  std::optional<PTSLVersion> version;
  // The whole exchange in order; a missing or additional request fails the case.
  std::vector<Sent> expected;
  std::vector<std::string> notes;
  // nullopt means the log is not checked, not that it must stay empty.
  std::optional<std::string> logLine;
};

// Keeping the rolls takes two writes. The new range goes out with zero-length rolls, is read back
// in samples, and is written again with the measured lengths around it, since a length in samples
// cannot be added to a time code such as 01:00:03:00. Hosts that take no samples on a write stop
// after the first one.
TEST(GRPCPTSLClientTimelineTests, TheWriteKeepsThePreAndPostRollWhereTheHostAllowsIt) {
  // The flags are those of the measured selection, pre-roll on and post-roll off, even though both
  // lengths are zero, so this write does not lose the switch positions.
  const std::string newRangeWithZeroRolls2025 =
      R"({"play_start_marker_time":"01:00:03:00","in_time":"01:00:03:00","out_time":"01:00:04:00",)"
      R"("location_type":"TLType_TimeCode","pre_roll_start_time":"01:00:03:00","post_roll_stop_time":"01:00:04:00",)"
      R"("pre_roll_enabled":"TBool_True","post_roll_enabled":"TBool_False"})";
  // Worked out from the read-back range: 144000 - 24000 = 120000 for the pre-roll and 192000 +
  // 24000 = 216000 for the post-roll.
  const std::string restored2025 =
      R"({"play_start_marker_time":"144000","in_time":"144000","out_time":"192000","location_type":"TLType_Samples",)"
      R"("pre_roll_start_time":"120000","post_roll_stop_time":"216000","pre_roll_enabled":"TBool_True",)"
      R"("post_roll_enabled":"TBool_False"})";
  const std::string newRangeWithZeroRollsLegacy =
      R"({"play_start_marker_time":"01:00:03:00","in_time":"01:00:03:00","out_time":"01:00:04:00",)"
      R"("pre_roll_start_time":"01:00:03:00","post_roll_stop_time":"01:00:04:00","pre_roll_enabled":"TB_True",)"
      R"("post_roll_enabled":"TB_False"})";
  const std::vector<RollWriteCase> cases = {
      {"2025.6 restores the lengths in samples",
       k2025_6,
       {Sent{kGet, R"({"location_type":"TLType_Samples"})"}, Sent{kSet, newRangeWithZeroRolls2025},
        Sent{kGet, R"({"location_type":"TLType_Samples"})"}, Sent{kSet, restored2025}},
       {},
       std::nullopt},
      {"2024.10 cannot take samples: the rolls stay reset",
       k2024_10,
       {Sent{kGet, R"({"time_scale":"Samples"})"}, Sent{kSet, newRangeWithZeroRollsLegacy}},
       {rollsResetNote(24000, 24000)},
       "PTSL SetTimelineSelection: host PTSL 2024.10.0 cannot take samples on a write — pre/post-roll lengths "
       "(24000/24000 samples) reset to zero"},
      {"an unknown host is treated as an old one",
       std::nullopt,
       {Sent{kGet, R"({"time_scale":"Samples"})"}, Sent{kSet, newRangeWithZeroRollsLegacy}},
       {rollsResetNote(24000, 24000)},
       "PTSL SetTimelineSelection: host unknown cannot take samples on a write — pre/post-roll lengths "
       "(24000/24000 samples) reset to zero"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedClient host(c.version);
    // Replies to one command are used in the order they were queued: this one answers the
    // measuring read, the next one the read-back. The two older hosts read once, so there the
    // second reply stays unused.
    host.transport->enqueue(kGet, reply(kCurrentSelection));
    host.transport->enqueue(kGet, reply(R"({"in_time":"144000","out_time":"192000","play_start_marker_time":"144000"})"));
    platform::LogCapture capture(ptslLogs());
    EXPECT_EQ(host.client->setTimelineSelection("01:00:03:00", "01:00:04:00", "01:00:03:00",
                                                PTSLTimelineLocationType::timeCode),
              c.notes);
    EXPECT_EQ(sentBodies(host), c.expected);
    if (c.logLine) {
      EXPECT_THAT(capture.messages(), testing::Contains(*c.logLine));
    }
  }
}

// The five commands are the refused direct write, the measuring read, the write with zero-length
// rolls, the read-back and the restoring write. After the refusal the path is the same as on
// 2025.6.
TEST(GRPCPTSLClientTimelineTests, AfterARefusal2025_10RestoresTheLengthsToo) {
  ScriptedClient host(k2025_10);
  host.transport->enqueue(kSet, failedReply("PT_InvalidParameter", "pre_roll_start_time is required"));
  host.transport->enqueue(kGet, reply(kCurrentSelection));
  host.transport->enqueue(kGet, reply(R"({"in_time":"144000","out_time":"192000"})"));
  EXPECT_THAT(host.client->setTimelineSelection("1", "2", "1", PTSLTimelineLocationType::samples), IsEmpty());
  EXPECT_THAT(host.sentCommands(), ElementsAre(kSet, kGet, kSet, kGet, kSet));
  // The lengths go around the range the host reports, not the requested 1 to 2: 144000 - 24000 =
  // 120000 and 192000 + 24000 = 216000.
  EXPECT_THAT(host.sent().back().bodyJSON, HasSubstr(R"("pre_roll_start_time":"120000","post_roll_stop_time":"216000")"));
}

// 10000 - 24000 would be -14000, so the pre-roll is cut to start at 0 and ends up 10000 samples
// long, without a note to the caller. The post-roll keeps its length: 20000 + 24000 = 44000.
TEST(GRPCPTSLClientTimelineTests, ARestoredPreRollNeverStartsBeforeZero) {
  ScriptedClient host(k2025_6);
  host.transport->enqueue(kGet, reply(kCurrentSelection));
  host.transport->enqueue(kGet, reply(R"({"in_time":"10000","out_time":"20000"})"));
  EXPECT_THAT(host.client->setTimelineSelection("10000", "20000", "10000", PTSLTimelineLocationType::samples),
              IsEmpty());
  EXPECT_EQ(host.sent().back().bodyJSON,
            R"({"play_start_marker_time":"10000","in_time":"10000","out_time":"20000","location_type":"TLType_Samples",)"
            R"("pre_roll_start_time":"0","post_roll_stop_time":"44000","pre_roll_enabled":"TBool_True",)"
            R"("post_roll_enabled":"TBool_False"})");
}

// The rolls measure as 100 - 100 = 0 and 200 - 200 = 0. With nothing to lose there is no
// read-back, second write or note, not even on hosts that could not have restored a length.
TEST(GRPCPTSLClientTimelineTests, WithoutRollsToKeepOneReadAndOneWrite) {
  for (const auto& c : testsupport::hostCases()) {
    // This host is written to directly, without the measuring read expected below.
    if (c.version == k2025_10) continue;
    SCOPED_TRACE(c.name);
    ScriptedClient host(c.version);
    host.transport->on(kGet, [](const PTSLRequest&) {
      return reply(R"({"in_time":"100","out_time":"200","pre_roll_start_time":"100","post_roll_stop_time":"200"})");
    });
    EXPECT_THAT(host.client->setTimelineSelection("300", "400"), IsEmpty());
    EXPECT_THAT(host.sentCommands(), ElementsAre(kGet, kSet));
  }
}

// The measuring read is not a condition for the write: when it fails, the range is written anyway
// with both lengths taken as zero and both flags off. The caller gets no note, because no lengths
// are known to have been lost.
TEST(GRPCPTSLClientTimelineTests, AFailedMeasuringReadWritesWithZeroRollsSwitchedOff) {
  ScriptedClient host(k2025_6);
  host.transport->enqueue(kGet, failedReply("PT_UnknownError", "busy"));
  EXPECT_THAT(host.client->setTimelineSelection("300", "400"), IsEmpty());
  EXPECT_THAT(sentBodies(host),
              ElementsAre(Sent{kGet, R"({"location_type":"TLType_Samples"})"},
                          Sent{kSet, R"({"play_start_marker_time":"300","in_time":"300","out_time":"400",)"
                                     R"("pre_roll_start_time":"300","post_roll_stop_time":"400",)"
                                     R"("pre_roll_enabled":"TBool_False","post_roll_enabled":"TBool_False"})"}));
}

// Unlike a failed measuring read or a failed restore, a failure of the write itself reaches the
// caller, and nothing is read back after it.
TEST(GRPCPTSLClientTimelineTests, AFailedWriteFailsTheOperation) {
  ScriptedClient host(k2025_6);
  host.transport->enqueue(kGet, reply(kCurrentSelection));
  host.transport->enqueue(kSet, failedReply("PT_UnknownError", "nope"));
  EXPECT_THROW(host.client->setTimelineSelection("300", "400"), PTSLError);
  EXPECT_THAT(host.sentCommands(), ElementsAre(kGet, kSet));
}

// When the lengths cannot be put back the write still succeeds, logs why, and tells the caller.
TEST(GRPCPTSLClientTimelineTests, AFailedRestoreIsLoggedAndNoted) {
  struct Case {
    std::string name;
    // Queues the host's answers from the read-back on; the reply to the measuring read is already
    // in the queue when this runs.
    std::function<void(testsupport::ScriptedTransport&)> script;
    // Shows how far the client got: three commands when the read-back yields no usable range, four
    // when the restoring write is what fails.
    std::vector<PTSLCommand> commands;
    std::string logLine;
  };
  // "1:00" is a string but not a whole number of samples, so no roll positions can be worked out
  // from it. It ends the same way as a reply with no selection.
  const std::vector<Case> cases = {
      {"the read-back start is no sample count",
       [](auto& transport) { transport.enqueue(kGet, reply(R"({"in_time":"1:00","out_time":"192000"})")); },
       {kGet, kSet, kGet},
       "PTSL SetTimelineSelection: selection unreadable after the write — pre/post-roll lengths not restored"},
      {"the read-back has no selection",
       [](auto& transport) { transport.enqueue(kGet, reply(R"({})")); },
       {kGet, kSet, kGet},
       "PTSL SetTimelineSelection: selection unreadable after the write — pre/post-roll lengths not restored"},
      {"the read-back fails",
       [](auto& transport) { transport.enqueueFailure(kGet, PTSLError::connectionFailed("gone")); },
       {kGet, kSet, kGet},
       "PTSL SetTimelineSelection: couldn't restore pre/post-roll lengths: connectionFailed(gone)"},
      {"the second write fails",
       [](auto& transport) {
         transport.enqueue(kGet, reply(R"({"in_time":"144000","out_time":"192000"})"));
         // The first write has to succeed, so this success is queued ahead of the failure meant
         // for the restoring write.
         transport.enqueue(kSet, reply("{}"));
         transport.enqueueFailure(kSet, PTSLError::connectionFailed("gone"));
       },
       {kGet, kSet, kGet, kSet},
       "PTSL SetTimelineSelection: couldn't restore pre/post-roll lengths: connectionFailed(gone)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedClient host(k2025_6);
    host.transport->enqueue(kGet, reply(kCurrentSelection));
    // Has to follow the line above: if the script's kGet reply came first, the measuring read
    // would use it up in place of kCurrentSelection.
    c.script(*host.transport);
    platform::LogCapture capture(ptslLogs());
    // The note is the same in all four cases, because by then the new range stands with
    // zero-length rolls whatever stopped the restore. The log line is what tells the causes apart.
    EXPECT_EQ(host.client->setTimelineSelection("300", "400"), std::vector<std::string>{rollsResetNote(24000, 24000)});
    EXPECT_EQ(host.sentCommands(), c.commands);
    EXPECT_THAT(capture.messages(), testing::Contains(c.logLine));
  }
}

}  // namespace
}  // namespace varda::protools
