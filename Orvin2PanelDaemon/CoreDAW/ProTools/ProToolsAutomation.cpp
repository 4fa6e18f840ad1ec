#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsAutomation.h"

#include <stdexcept>
#include <utility>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ExportRecovery.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsExportRun.h"
#include "Orvin2PanelDaemon/CoreErrors/CoreError.h"
#include "Platform/Concurrency/CancellationError.h"

namespace orvin2 {

ProToolsAutomation::ProToolsAutomation(Dependencies dependencies) : dependencies_(std::move(dependencies)) {
  if (!dependencies_.ptsl) throw std::invalid_argument("ProToolsAutomation needs a scripting client");
}

ExportOutcome ProToolsAutomation::exportJob(const ExportData& data, const ExportProgressFunction& progress,
                                            std::stop_token stop) {
  varda::protools::PTSLClient& ptsl = *dependencies_.ptsl;
  // A job stopped before or while registering is a cancelled job, not a failed one.
  platform::checkCancellation(stop);
  try {
    ptsl.connect(kCompanyName, kApplicationName, stop);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    platform::checkCancellation(stop);
    throw CoreError::automationFailed(std::string(kConnectFailedPrefix) +
                                      ExportRecovery::errorText(std::current_exception()));
  }

  try {
    ProToolsExportRun run(
        ProToolsExportRun::Collaborators{.ptsl = ptsl,
                                         .routeDiscovery = dependencies_.routeDiscovery,
                                         .bouncer = dependencies_.bouncer,
                                         .clock = dependencies_.clock},
        data, progress, stop);
    ExportOutcome outcome = run.run();
    ptsl.close();
    return outcome;
  } catch (const platform::CancellationError&) {
    ptsl.close();
    throw;
  } catch (const CoreError&) {
    ptsl.close();
    throw;
  } catch (...) {
    const std::string cause = ExportRecovery::errorText(std::current_exception());
    ptsl.close();
    throw CoreError::automationFailed(std::string(kExportFailedPrefix) + cause);
  }
}

}  // namespace orvin2
