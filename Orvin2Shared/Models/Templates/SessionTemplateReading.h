// SessionTemplateReading: the one way the rest of the system asks for a Pro Tools session template
// (or the session open in Pro Tools) to be read into template content.
//
// Two services implement it: the template reader, which drives Pro Tools itself (in the helper,
// and possibly in the panel), and the panel's adapter, which asks the helper to run the reader and
// turns its progress reports and reply back into these values. Reading may close the user's
// session, create a session from the template, read its tracks and routing and reopen the user's
// session, or answer from a stored earlier reading.
//
// Both operations block until the read ends and may take minutes, so they are called from a worker
// thread, never from the panel's GUI thread. Each reports the phases it enters, in order, through
// `progress`, called on the reading thread before the operation returns; it may skip phases. Each
// ends with an outcome or throws: as a rule a SessionTemplateReadError, though an implementation
// may let through errors of its own transport, and platform::CancellationError, passed up
// unchanged, once stop has been requested on `stop`. Whether reads may overlap is up to the
// implementation; a reader that drives Pro Tools serialises them.
#pragma once

#include <functional>
#include <stop_token>

#include "Platform/Paths/FileUrl.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReadOutcome.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReadPhase.h"
#include "Orvin2Shared/Models/Templates/TemplateCachePolicy.h"

namespace orvin2 {

class SessionTemplateReading {
 public:
  using Progress = std::function<void(SessionTemplateReadPhase)>;

  SessionTemplateReading() = default;
  SessionTemplateReading(const SessionTemplateReading&) = delete;
  SessionTemplateReading& operator=(const SessionTemplateReading&) = delete;
  virtual ~SessionTemplateReading() = default;

  // Reads the session open in Pro Tools as a template. Without an open session the read fails with
  // proToolsUnavailable.
  virtual SessionTemplateReadOutcome readCurrentSession(const Progress& progress, std::stop_token stop) = 0;

  // Reads the template or session file at `at`, answering from a stored reading when `policy`
  // allows it and one exists.
  virtual SessionTemplateReadOutcome readTemplate(const platform::FileUrl& at, TemplateCachePolicy policy,
                                                  const Progress& progress, std::stop_token stop) = 0;
};

}  // namespace orvin2
