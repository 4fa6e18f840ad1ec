// ExportSessionService: the session manager as the export screen model uses it: the session open in
// Pro Tools, a refresh of it, its arrangement, and a notice each time it is published.
//
// The export screen adapts the panel's SessionManager to it; the model's tests give a fake.
// refreshSession and sessionArrangement block and are called on worker threads, never on the GUI
// thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "VardaProToolsKit/Models/SessionInfo.h"
#include "VardaProToolsKit/Models/SessionTrackImport.h"

namespace orvin2 {

class ExportSessionService {
 public:
  virtual ~ExportSessionService() = default;

  // The session open in Pro Tools as last read; none when Pro Tools runs no session.
  virtual std::optional<varda::protools::SessionInfo> currentSession() const = 0;
  // Reads the open session again and publishes it. Never fails.
  virtual void refreshSession(std::stop_token stop) = 0;
  // The open session's arrangement; throws what the session-info repository throws.
  virtual std::vector<varda::protools::SessionTrackImport> sessionArrangement(std::stop_token stop) = 0;
  // Calls `onPublished` (on any thread) after each publication of the current session, until the
  // returned handle is dropped.
  virtual std::shared_ptr<void> observeCurrentSession(std::function<void()> onPublished) = 0;
};

}  // namespace orvin2
