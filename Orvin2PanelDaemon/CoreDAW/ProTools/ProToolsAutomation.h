// ProToolsAutomation: the helper's export job on the session open in Pro Tools, from the command
// router's call to the outcome it returns.
//
// exportJob registers the shared scripting client (company "Varda!", application "Orvin"), runs
// the export (ProToolsExportRun: set-up, session facts, then every print in every format, one
// bounce at a time through ProToolsIsolatedBouncing) and closes the client on every way out after
// a successful registration. Errors leave in the job's form:
//   - a failed registration: CoreError::automationFailed "PTSL connect failed: <cause>";
//   - a cancellation (before or during the run): platform::CancellationError, unchanged;
//   - a CoreError of the run (any case): unchanged;
//   - anything else (a failed session-info or track-list read): CoreError::automationFailed
//     "export failed: <cause>".
// The cause is ExportRecovery::errorText of the error. Failures inside the run that do not end it
// (a print that cannot be bounced, a bounce that fails, a session fact that cannot be read) show in
// the outcome instead.
//
// Threads: exportJob blocks the calling request's thread until the run is done and calls
// `progress` synchronously on it. One export at a time (the router's run slot). The collaborators
// must outlive the object.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsIsolatedBouncing.h"
#include "Orvin2Shared/Models/Export/ExportData.h"
#include "Orvin2Shared/Models/Jobs/ExportOutcome.h"
#include "Orvin2Shared/Models/Jobs/ExportProgress.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "Platform/Concurrency/Clock.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsAutomation {
 public:
  // The names the export job registers with.
  static constexpr const char* kCompanyName = "Varda!";
  static constexpr const char* kApplicationName = "Orvin";
  static constexpr std::string_view kConnectFailedPrefix = "PTSL connect failed: ";
  static constexpr std::string_view kExportFailedPrefix = "export failed: ";

  using ExportProgressFunction = std::function<void(const ExportProgress&)>;

  struct Dependencies {
    // The scripting client the export shares with routing; registered by every job.
    std::shared_ptr<varda::protools::PTSLClient> ptsl;
    // The Edit window's outputs and track I/O, and the I/O Setup catalogue for the default source.
    DAWRouteDiscovery& routeDiscovery;
    // Every bounce of the run.
    ProToolsIsolatedBouncing& bouncer;
    // Times the solo-routing read for its log line.
    const platform::Clock& clock;
  };

  explicit ProToolsAutomation(Dependencies dependencies);

  // Exports every print of `data` in every format from the open session (see the type comment).
  ExportOutcome exportJob(const ExportData& data, const ExportProgressFunction& progress, std::stop_token stop);

 private:
  Dependencies dependencies_;
};

}  // namespace orvin2
