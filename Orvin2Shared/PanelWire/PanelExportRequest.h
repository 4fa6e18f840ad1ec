// PanelExportRequest: the body of an export run request, sent by the panel to the helper on the
// runExport opcode.
//
// The panel's job queue fills it with a queued export job's payload, title and subtitle; the
// helper's router decodes it and runs the export from the payload alone (title and subtitle only
// travel with the job). Keys: "payload" (required), "title" and "subtitle" (always written; the
// empty text when missing).
//
// A plain value: build it with designated initializers; copy it between threads freely.
#pragma once

#include <string>

#include "Orvin2Shared/Models/Jobs/ExportJobPayload.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelExportRequest {
  // The job itself: the session's name and path and the export settings.
  ExportJobPayload payload;
  // The queued job's title and subtitle.
  std::string title;
  std::string subtitle;

  // "payload" is required (keyNotFound otherwise); a missing "title" or "subtitle" is the empty
  // text. A value of the wrong kind, or a payload that fails, fails the request. Other keys are
  // ignored.
  static PanelExportRequest decode(const platform::Decoder& decoder);
  // Writes "payload", "title" and "subtitle", empty texts included.
  platform::Value encode() const;

  friend bool operator==(const PanelExportRequest&, const PanelExportRequest&) = default;
};

}  // namespace orvin2
