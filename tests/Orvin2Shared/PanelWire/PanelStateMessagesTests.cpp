#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Orvin2Shared/PanelWire/PanelDaemonState.h"
#include "Orvin2Shared/PanelWire/PanelShutdownRequest.h"
#include "tests/Orvin2Shared/PanelWire/BodyCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using platform::Dictionary;
using namespace panelwiretests;

TEST(PanelDaemonStateTest, RoundTripsFreeAndBusyStates) {
  const PanelDaemonState states[] = {
      {},
      {true, false, std::nullopt, "Pro Tools quit during the import"},
      {true, true, 42, std::nullopt},
      {false, true, std::numeric_limits<std::uint64_t>::max(), ""},
  };
  for (const PanelDaemonState& state : states) EXPECT_EQ(throughBytes(state), state);
}

TEST(PanelDaemonStateTest, WritesTheOptionalKeysOnlyWhenPresent) {
  EXPECT_EQ(keysOf(PanelDaemonState{true, false, std::nullopt, std::nullopt}),
            (std::vector<std::string>{"axTrusted", "isBusy"}));
  EXPECT_EQ(keysOf(PanelDaemonState{true, true, 7, std::nullopt}),
            (std::vector<std::string>{"axTrusted", "isBusy", "currentRequestId"}));
  EXPECT_EQ(keysOf(PanelDaemonState{false, false, std::nullopt, "failed"}),
            (std::vector<std::string>{"axTrusted", "isBusy", "lastError"}));
}

TEST(PanelDaemonStateTest, MissingKeysTakeTheirDefaultsAndWrongKindsFail) {
  EXPECT_EQ(fromRecord<PanelDaemonState>(Dictionary{}), PanelDaemonState{});
  EXPECT_EQ(failureOf<PanelDaemonState>(Dictionary{{"isBusy", std::int64_t{1}}}).kind(),
            DecodingError::Kind::typeMismatch);
  EXPECT_EQ(failureOf<PanelDaemonState>(Dictionary{{"currentRequestId", "7"}}).kind(),
            DecodingError::Kind::typeMismatch);
  EXPECT_THROW(fromRecord<PanelDaemonState>(Dictionary{{"currentRequestId", std::int64_t{-1}}}), DecodingError)
      << "a request id is never negative";
}

TEST(PanelShutdownRequestTest, AlwaysWritesForceWhichDefaultsToFalse) {
  EXPECT_EQ(keysOf(PanelShutdownRequest{}), (std::vector<std::string>{"force"}));
  EXPECT_EQ(fromRecord<PanelShutdownRequest>(Dictionary{}), PanelShutdownRequest{false});
  EXPECT_EQ(throughBytes(PanelShutdownRequest{true}), PanelShutdownRequest{true});
  EXPECT_THROW(fromRecord<PanelShutdownRequest>(Dictionary{{"force", "yes"}}), DecodingError);
}

}  // namespace
}  // namespace orvin2
