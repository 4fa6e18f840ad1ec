// PanelStatePublishingRouter: a router that has state of its own to push to subscribed panels.
//
// The daemon server recognises such a router (dynamic_cast from PanelDaemonRouter), attaches a
// publisher to it once before it reads the first frame, and offers the state-subscription
// capability in every handshake; a router of the plain interface never has it offered.
#pragma once

#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonRouter.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelStatePublisher.h"

namespace varda::panelkit {

class PanelStatePublishingRouter : public PanelDaemonRouter {
 public:
  // Keeps `publisher` (replacing any earlier one) and uses it whenever the router's state
  // changes. Runs on the server's executor: must return promptly and never throw.
  virtual void attach(PanelStatePublisher publisher) noexcept = 0;
};

}  // namespace varda::panelkit
