// ProToolsJobContext: the collaborators through which the steps of an import or organize job reach
// the workstation, handed from the automation object to each step.
//
// The helper's composition root owns every collaborator and builds one ProToolsAutomation over
// them; each job hands this context to the step objects it makes (and drops) for that job, so the
// steps share the one scripting client, the one window-operations instance (and its caches) and the
// one workstation gate. Tests build it over the in-process stand-in (StandInDrivers).
//
// A plain value of pointers and references: copying it is cheap and copies share everything. It
// holds no per-job state; what a job collects lives in the job's own run.
#pragma once

#include <memory>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsLanguageGate.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWRouting.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ImportJournal.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "Platform/Concurrency/Clock.h"
#include "Platform/Defaults/Defaults.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class PlannedSessionCheck;

struct ProToolsJobContext {
  // The scripting client every job registers and every step talks through.
  std::shared_ptr<varda::protools::PTSLClient> ptsl;
  // Window, menu and Accessibility operations on the workstation.
  DAWWindowOps& windowOps;
  // Track outputs through the output pop-ups.
  DAWRouting& routing;
  // The session's outputs, buses and routing-folder inputs.
  DAWRouteDiscovery& routeDiscovery;
  // The Accessibility tree, the desktop, synthetic input and the pauses (its Sleeper).
  AXUIAutomator& automator;
  // Each gesture sequence holds it (the rule is in WorkstationGate.h); none in tests that drive
  // nothing else.
  WorkstationGate* workstationGate = nullptr;
  // The English check before steps that match menu titles; none where a test skips it.
  ProToolsLanguageGate* languageGate = nullptr;
  // The helper's own defaults: the palette read of a run is stored there (ProToolsPalette).
  platform::Defaults& defaults;
  // Times steps for their log lines.
  const platform::Clock& clock;
  // Where the job writes down the tracks it creates (see ImportJournal.h); none: nothing is.
  ImportJournal* importJournal = nullptr;
  // The session the job planned on, checked by the steps that change the session many times over
  // (each group of an import); none in tests that switch nothing.
  const PlannedSessionCheck* sessionCheck = nullptr;
};

}  // namespace orvin2
