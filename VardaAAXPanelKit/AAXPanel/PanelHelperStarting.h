// PanelHelperStarting: what the kit's daemon client needs to get a helper running when it finds
// none to talk to. PanelHelperLauncher answers it; tests answer it with fakes.
#pragma once

#include <stop_token>

namespace varda::panelkit {

class PanelHelperStarting {
 public:
  virtual ~PanelHelperStarting() = default;

  // Installs the helper as needed and starts it; true when a helper process was started. Blocks
  // the calling thread (never the GUI thread) and never throws.
  virtual bool installAndStart() = 0;

  // The same, for a caller that may go away meanwhile: stop is requested when the daemon client
  // that asked is being destroyed (it waits for the start to end). A launcher that can give up part
  // way does so and answers false; the default cannot, and runs installAndStart() to its end.
  virtual bool installAndStart(std::stop_token stop) {
    (void)stop;
    return installAndStart();
  }
};

}  // namespace varda::panelkit
