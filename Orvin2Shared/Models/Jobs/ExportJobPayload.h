// ExportJobPayload: the body of an export (print) job: the session the prints are taken from and
// the export settings, the prints to bounce among them.
//
// The panel's export screen builds one when the user commits prints; the queue sends it to the
// helper as the payload of an export request (a binary property list on the panel socket), and the
// helper opens `sessionPath`, when there is one, before it exports (otherwise it exports from the
// session that is open). Its keys and defaults are that wire format.
//
// A plain value, built whole and not changed afterwards; safe to pass between threads.
#pragma once

#include <optional>
#include <string>

#include "Orvin2Shared/Models/Export/ExportData.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct ExportJobPayload {
  // Name of the session the prints are taken from, as the export screen knew it.
  std::string sessionName;
  // File path of that session, when known.
  std::optional<std::string> sessionPath;
  // The export settings, including the prints to bounce.
  ExportData exportData;

  // "sessionName" and "exportData" are required (keyNotFound otherwise); a missing or null
  // "sessionPath" is no path. A value of the wrong kind, or export settings that fail, fail the
  // payload. Other keys are ignored.
  static ExportJobPayload decode(const platform::Decoder& decoder);
  // Writes "sessionName", then "sessionPath" only when there is one, then "exportData".
  platform::Value encode() const;

  friend bool operator==(const ExportJobPayload&, const ExportJobPayload&) = default;
};

}  // namespace orvin2
