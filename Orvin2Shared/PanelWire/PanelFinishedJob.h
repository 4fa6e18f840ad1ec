// PanelFinishedJob: a job the helper ran to its end after the panel that started it had closed,
// kept by the helper until a panel claims it (claimFinishedJobs), so that the next panel shows
// what became of it.
//
// The record holds the job's request and its ending as they crossed the wire: the request body the
// panel sent (a PanelRunRequest or a PanelExportRequest, by `command`), and either the reply body
// the panel would have read (a PanelOutcomeFrame or a PanelExportOutcomeFrame) or the refusal's
// code and message. The panel reads both with the decoders it reads a live run's with.
//
// Keys: "id" (text), "command" (the opcode byte, required), "request" (data, required), "result"
// (data), "errorCode" and "errorMessage" (texts; "id" and these three written only when present)
// and "endedAt" (a date, required). The id is the helper's name for the job, which a panel sends
// back to say it has the job (PanelFinishedJobsClaim); helpers that hand a job over only once send
// none. PanelFinishedJobsReply, the claim's answer, is {"jobs": [record, ...]}, oldest first. A
// value of the wrong kind fails the whole body.
//
// Plain values; copy them between threads freely.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelFinishedJob {
  // The helper's name for the job, unique among the jobs it keeps; absent from helpers that forget
  // a job as they hand it over.
  std::optional<std::string> id;
  // The opcode byte of the run request (runImport, runOrganize or runExport).
  std::uint8_t command = 0;
  // The request body as the helper received it.
  platform::Data request;
  // The reply body; absent when the job was refused or failed.
  std::optional<platform::Data> result;
  // The refusal's code and message (the failure's user-facing text for "runFailed").
  std::optional<std::string> errorCode;
  std::optional<std::string> errorMessage;
  // When the job ended.
  platform::Date endedAt;

  static PanelFinishedJob decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelFinishedJob&, const PanelFinishedJob&) = default;
};

struct PanelFinishedJobsReply {
  std::vector<PanelFinishedJob> jobs;

  // "jobs" is required.
  static PanelFinishedJobsReply decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelFinishedJobsReply&, const PanelFinishedJobsReply&) = default;
};

}  // namespace orvin2
