// DAWDetectionService: what the panel's features that need Pro Tools itself ask before they talk
// to it: whether it runs, to start it when it is installed but not running, and to bring it to the
// front.
//
// The panel's service container holds one (MacDAWDetection) and hands it to the panel's session
// watcher as its ProToolsDetecting probe, to the template reader, the import screen and the guided
// tour. The calls block (a launch waits for the spawn, an activation for one request to Pro Tools),
// so callers on the GUI thread run them on a worker; any thread may call.
#pragma once

#include "VardaProToolsKit/Protocols/ProToolsDetecting.h"

namespace orvin2 {

class DAWDetectionService : public varda::protools::ProToolsDetecting {
 public:
  // When Pro Tools neither runs nor is starting and is installed, opens it without bringing it to
  // the front; logs the outcome. Does not wait for Pro Tools to finish starting. Never fails.
  virtual void launchProToolsIfNeeded() = 0;
  // When Pro Tools runs, brings it to the front; otherwise logs that it skipped. Never fails.
  virtual void activateProTools() = 0;
};

}  // namespace orvin2
