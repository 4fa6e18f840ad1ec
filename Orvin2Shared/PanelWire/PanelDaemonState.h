// PanelDaemonState: the helper's state as the panel sees it: Accessibility trust, whether a run
// holds the helper's single run slot and which request that is, and the last run failure.
//
// The helper builds one at the moment it sends it: as the reply to readState, and in the kit's state
// frames it publishes when a run claims the run slot and when it gives it up. The panel copies
// axTrusted, isBusy and lastError into its own state and ignores currentRequestId. isBusy is true
// exactly when currentRequestId is present; the helper never sends one without the other.
//
// `finishedJobs` counts the jobs that ended after their panel closed and wait for a panel to claim
// them (claimFinishedJobs); a panel that reads a count above 0 claims them.
//
// Keys: "axTrusted" and "isBusy" (always written; false when missing), "currentRequestId" and
// "lastError" (written only when present; absent when missing), "finishedJobs" (written only when
// above 0; 0 when missing). A key of the wrong kind fails the whole body.
//
// A plain value: build it with designated initializers; copy it between threads freely.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelDaemonState {
  // The helper process was trusted for Accessibility when the state was built.
  bool axTrusted = false;
  // A run holds the run slot.
  bool isBusy = false;
  // The request id of the run that holds the slot.
  std::optional<std::uint64_t> currentRequestId;
  // The user-facing text of the most recent run failure.
  std::optional<std::string> lastError;
  // Jobs that ended with no panel to hear them, kept until a panel claims them.
  std::int64_t finishedJobs = 0;

  static PanelDaemonState decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelDaemonState&, const PanelDaemonState&) = default;
};

}  // namespace orvin2
