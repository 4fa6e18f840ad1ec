/*
 * Round-trips the helper's state, finished jobs, the claim for received jobs and the shutdown
 * request through their encoded form, then decodes hand-built records to pin the rules for
 * incoming data. State and shutdown bodies fall back to defaults for missing keys, while a
 * finished job needs its request and a claim needs its list. A key of the wrong kind fails even
 * where the key itself may be absent.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Orvin2Shared/PanelWire/PanelDaemonState.h"
#include "Orvin2Shared/PanelWire/PanelFinishedJob.h"
#include "Orvin2Shared/PanelWire/PanelFinishedJobsClaim.h"
#include "Orvin2Shared/PanelWire/PanelShutdownRequest.h"
#include "tests/Orvin2Shared/PanelWire/BodyCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using platform::Dictionary;
using namespace panelwiretests;

TEST(PanelDaemonStateTest, RoundTripsFreeAndBusyStates) {
  // The largest 64-bit request id does not fit a signed integer, so it must travel unsigned. The
  // same state has an empty lastError, which must come back as a present empty text and not as
  // nullopt.
  const PanelDaemonState states[] = {
      {},
      {true, false, std::nullopt, "Pro Tools quit during the import"},
      {true, true, 42, std::nullopt},
      {false, true, std::numeric_limits<std::uint64_t>::max(), ""},
      {true, false, std::nullopt, std::nullopt, 3},
  };
  for (const PanelDaemonState& state : states) EXPECT_EQ(throughBytes(state), state);
}

// In the first three states finishedJobs is left at its default and its key does not appear; a
// count of 2 makes it appear. The other optional keys follow the same rule, while both flags are
// written even when false.
TEST(PanelDaemonStateTest, WritesTheOptionalKeysOnlyWhenPresent) {
  EXPECT_EQ(keysOf(PanelDaemonState{true, false, std::nullopt, std::nullopt}),
            (std::vector<std::string>{"axTrusted", "isBusy"}));
  EXPECT_EQ(keysOf(PanelDaemonState{true, true, 7, std::nullopt}),
            (std::vector<std::string>{"axTrusted", "isBusy", "currentRequestId"}));
  EXPECT_EQ(keysOf(PanelDaemonState{false, false, std::nullopt, "failed"}),
            (std::vector<std::string>{"axTrusted", "isBusy", "lastError"}));
  EXPECT_EQ(keysOf(PanelDaemonState{false, false, std::nullopt, std::nullopt, 2}),
            (std::vector<std::string>{"axTrusted", "isBusy", "finishedJobs"}));
}

// The first job holds a result and no error, the second an error code and message and no result.
// Fields without a value are left out of the record, so a reader tells the two apart by which keys
// are present.
TEST(PanelFinishedJobTest, RoundTripsAResultAndARefusalAndNeedsItsRequest) {
  const PanelFinishedJobsReply reply{{
      {.command = 0x09, .request = {1, 2, 3}, .result = platform::Data{4, 5}, .endedAt = platform::Date{7.5}},
      {.command = 0x03,
       .request = {6},
       .errorCode = "runFailed",
       .errorMessage = "Pro Tools quit during the import",
       .endedAt = platform::Date{8}},
  }};
  EXPECT_EQ(throughBytes(reply), reply);
  EXPECT_EQ(keysOf(reply.jobs[0]), (std::vector<std::string>{"command", "request", "result", "endedAt"}));
  EXPECT_EQ(failureOf<PanelFinishedJob>(Dictionary{{"command", std::int64_t{9}}, {"endedAt", platform::Date{1}}}).kind(),
            DecodingError::Kind::keyNotFound);
  EXPECT_EQ(fromRecord<PanelFinishedJobsReply>(Dictionary{{"jobs", platform::Array{}}}), PanelFinishedJobsReply{});
}

// A helper that keeps a job until a panel says it has it names the job; an older helper's records,
// without a name, still read.
TEST(PanelFinishedJobTest, TheIdIsWrittenFirstWhenPresentAndAbsentFromOlderRecords) {
  const PanelFinishedJob named{.id = "7E57", .command = 0x09, .request = {1}, .endedAt = platform::Date{2}};
  EXPECT_EQ(throughBytes(named), named);
  EXPECT_EQ(keysOf(named), (std::vector<std::string>{"id", "command", "request", "endedAt"}));
  // A record without an id decodes and leaves the id as nullopt, so code that reads it has to
  // handle a job without a name.
  EXPECT_EQ(fromRecord<PanelFinishedJob>(Dictionary{{"command", std::int64_t{9}},
                                                     {"request", platform::Data{1}},
                                                     {"endedAt", platform::Date{2}}})
                .id,
            std::nullopt);
  // Absence is the only accepted way to have no id; an integer id fails the record instead of
  // being read as nullopt.
  EXPECT_EQ(failureOf<PanelFinishedJob>(Dictionary{{"id", std::int64_t{1}},
                                                   {"command", std::int64_t{9}},
                                                   {"request", platform::Data{1}},
                                                   {"endedAt", platform::Date{2}}})
                .kind(),
            DecodingError::Kind::typeMismatch);
}

TEST(PanelFinishedJobsClaimTest, AlwaysWritesWhatWasReceivedWhichIsRequired) {
  const PanelFinishedJobsClaim claim{{"A", "B"}};
  EXPECT_EQ(throughBytes(claim), claim);
  // The key is written even for an empty list because decoding requires it. Leaving it out would
  // make an empty claim fail with keyNotFound.
  EXPECT_EQ(keysOf(PanelFinishedJobsClaim{}), (std::vector<std::string>{"received"}));
  EXPECT_EQ(failureOf<PanelFinishedJobsClaim>(Dictionary{}).kind(), DecodingError::Kind::keyNotFound);
  EXPECT_EQ(failureOf<PanelFinishedJobsClaim>(Dictionary{{"received", "A"}}).kind(), DecodingError::Kind::typeMismatch);
}

TEST(PanelDaemonStateTest, MissingKeysTakeTheirDefaultsAndWrongKindsFail) {
  EXPECT_EQ(fromRecord<PanelDaemonState>(Dictionary{}), PanelDaemonState{});
  // The integer 1 is not accepted as true.
  EXPECT_EQ(failureOf<PanelDaemonState>(Dictionary{{"isBusy", std::int64_t{1}}}).kind(),
            DecodingError::Kind::typeMismatch);
  EXPECT_EQ(failureOf<PanelDaemonState>(Dictionary{{"currentRequestId", "7"}}).kind(),
            DecodingError::Kind::typeMismatch);
  // Here the value is an integer as expected, but -1 is outside the unsigned range of the id.
  EXPECT_THROW(fromRecord<PanelDaemonState>(Dictionary{{"currentRequestId", std::int64_t{-1}}}), DecodingError)
      << "a request id is never negative";
}

TEST(PanelShutdownRequestTest, AlwaysWritesForceWhichDefaultsToFalse) {
  EXPECT_EQ(keysOf(PanelShutdownRequest{}), (std::vector<std::string>{"force"}));
  // A body that does not mention force asks for an unforced shutdown.
  EXPECT_EQ(fromRecord<PanelShutdownRequest>(Dictionary{}), PanelShutdownRequest{false});
  EXPECT_EQ(throughBytes(PanelShutdownRequest{true}), PanelShutdownRequest{true});
  EXPECT_THROW(fromRecord<PanelShutdownRequest>(Dictionary{{"force", "yes"}}), DecodingError);
}

}  // namespace
}  // namespace orvin2
