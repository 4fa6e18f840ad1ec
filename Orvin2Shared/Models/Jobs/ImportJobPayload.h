// ImportJobPayload: the body of an import or organize job: the tracks and every setting of the
// job, where the tracks go, whether it is an organize, and the session the panel prepared it
// against.
//
// The panel's import screen builds one when the user commits an import or organize; the queue sends
// it to the helper as the payload of a run request (a binary property list on the panel socket),
// and the helper decodes it, checks `isOrganize` against the request that carried it (and refuses a
// run where they disagree) and runs the job. Its keys and defaults are that wire format.
//
// A plain value, built whole and not changed afterwards; safe to pass between threads.
#pragma once

#include <optional>
#include <string>

#include "Orvin2Shared/Models/Import/ImportDestination.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "Orvin2Shared/Models/Session/PlannedSession.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct ImportJobPayload {
  // The tracks and every setting of the import or organize.
  MultiTrackImportData data;
  // Where the imported tracks go. An organize does not use it.
  ImportDestination destination;
  // True: an organize, which re-shapes the tracks of an existing session; false: an import of new
  // audio.
  bool isOrganize = false;
  // The Pro Tools session the job was prepared against, when the panel knew one; an organize runs
  // only in it (opening it first when no session is open), an import goes by `destination` alone.
  std::optional<std::string> sessionPath;
  // That session's name and its file's identity as read when the job was planned; older panels
  // send neither, and the path alone then names the session.
  std::optional<std::string> sessionName;
  std::optional<SessionFileIdentity> sessionFile;

  // The session an organize was planned against, from the three fields above; nothing without a
  // path.
  std::optional<PlannedSession> plannedSession() const;
  void setPlannedSession(const PlannedSession& planned);

  // "data" and "destination" are required (keyNotFound otherwise); a missing or null "isOrganize"
  // is false and a missing or null "sessionPath", "sessionName" or "sessionFile" none. A value of
  // the wrong kind, or a nested record that fails, fails the payload. Other keys are ignored.
  static ImportJobPayload decode(const platform::Decoder& decoder);
  // Writes "data", "destination" and "isOrganize" (false included), then "sessionPath",
  // "sessionName" and "sessionFile" each only when there is one.
  platform::Value encode() const;

  // Equal when all fields are, each nested record by its own equality.
  friend bool operator==(const ImportJobPayload&, const ImportJobPayload&) = default;
};

}  // namespace orvin2
