#include "VardaAAXPanelKit/AAXPanelDaemon/PanelStatePublisher.h"

namespace varda::panelkit {

void PanelStatePublisher::publish(platform::Data body) const {
  if (send_) send_(std::move(body));
}

}  // namespace varda::panelkit
