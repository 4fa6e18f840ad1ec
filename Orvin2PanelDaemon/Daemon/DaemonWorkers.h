// DaemonWorkers: the services that do the helper's jobs and answer its service requests, as the
// composition root holds them.
//
// Every slot may be empty. The composition root fills the empty ones with the helper's own
// services as those come to exist (the session manager, the Pro Tools automation, route discovery,
// the template reader, the sound classifier, the account service); what stays empty is refused by
// the router as a command this helper does not implement. A test program built from
// runOrvin2Daemon puts its own fakes in the slots, so it runs the real start-up, socket and router
// around them.
#pragma once

#include <memory>

#include "Orvin2PanelDaemon/Daemon/DaemonServiceRequests.h"
#include "Orvin2PanelDaemon/Daemon/JobAutomation.h"
#include "Orvin2PanelDaemon/Daemon/SessionPreparation.h"
#include "Orvin2PanelDaemon/Daemon/SessionProcessedRecorder.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReading.h"

namespace orvin2 {

struct DaemonWorkers {
  // Import and organize need both; export needs both; routing retry needs the automation.
  std::shared_ptr<SessionPreparation> sessions;
  std::shared_ptr<JobAutomation> automation;
  std::shared_ptr<DAWRouteDiscovery> routes;
  std::shared_ptr<SessionTemplateReading> templates;
  DaemonServiceRequests::ClassifyFunction classify;
  DaemonServiceRequests::AccountFunction account;
  // Where finished runs are reported; empty: the helper's analytics (when they exist), else none.
  SessionProcessedRecorder recordSessionProcessed;
};

}  // namespace orvin2
