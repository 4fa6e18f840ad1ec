/*
 * Converts the helper's state to and from a keyed value, leaving out what has nothing to say.
 */
#include "Orvin2Shared/PanelWire/PanelDaemonState.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelDaemonState PanelDaemonState::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelDaemonState state;
  state.axTrusted = decoder.decode("axTrusted", false);
  state.isBusy = decoder.decode("isBusy", false);
  // Kept optional instead of defaulted, so a missing key stays distinct from a request whose id is
  // 0.
  state.currentRequestId = decoder.decodeIfPresent<std::uint64_t>("currentRequestId");
  state.lastError = decoder.decodeIfPresent<std::string>("lastError");
  state.finishedJobs = decoder.decode<std::int64_t>("finishedJobs", 0);
  return state;
}

platform::Value PanelDaemonState::encode() const {
  // The job count passes through an optional so that encodeIfPresent can drop it: 3 is written as
  // 3, while 0 or a negative count writes no key and decodes as 0.
  return platform::KeyedEncoder()
      .encode("axTrusted", axTrusted)
      .encode("isBusy", isBusy)
      .encodeIfPresent("currentRequestId", currentRequestId)
      .encodeIfPresent("lastError", lastError)
      .encodeIfPresent("finishedJobs", finishedJobs > 0 ? std::optional<std::int64_t>(finishedJobs) : std::nullopt)
      .value();
}

}  // namespace orvin2
