// PanelHelperStarting: what the kit's daemon client needs to get a helper running when it finds
// none to talk to. PanelHelperLauncher answers it; tests answer it with fakes.
#pragma once

namespace varda::panelkit {

class PanelHelperStarting {
 public:
  virtual ~PanelHelperStarting() = default;

  // Installs the helper as needed and starts it; true when a helper process was started. Blocks
  // the calling thread (never the GUI thread) and never throws.
  virtual bool installAndStart() = 0;
};

}  // namespace varda::panelkit
