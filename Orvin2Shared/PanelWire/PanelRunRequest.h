// PanelRunRequest: the body of an import or organize run request, sent by the panel to the helper
// on the run opcodes (runImport when the payload is an import, runOrganize when it is an organize).
//
// The panel's job queue fills it with a queued job's payload, title and subtitle; the helper's
// router decodes it, compares payload.isOrganize with the opcode that carried it and runs the job
// from the payload alone (title and subtitle only travel with the job). Keys: "payload" (required),
// "title" and "subtitle" (always written; the empty text when missing).
//
// A plain value: build it with designated initializers; copy it between threads freely.
#pragma once

#include <string>

#include "Orvin2Shared/Models/Jobs/ImportJobPayload.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelRunRequest {
  // The job itself: its data, destination, whether it is an organize and the session to open.
  ImportJobPayload payload;
  // The queued job's title and subtitle.
  std::string title;
  std::string subtitle;

  // "payload" is required (keyNotFound otherwise); a missing "title" or "subtitle" is the empty
  // text. A value of the wrong kind, or a payload that fails, fails the request. Other keys are
  // ignored.
  static PanelRunRequest decode(const platform::Decoder& decoder);
  // Writes "payload", "title" and "subtitle", empty texts included.
  platform::Value encode() const;

  friend bool operator==(const PanelRunRequest&, const PanelRunRequest&) = default;
};

}  // namespace orvin2
