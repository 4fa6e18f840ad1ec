// PanelClientTransportFactory: makes the daemon client's connections. The Unix-domain socket
// factory is the product's; tests give the client factories of their own.
#pragma once

#include <filesystem>
#include <memory>

#include "VardaAAXPanelKit/AAXPanel/PanelClientTransport.h"

namespace varda::panelkit {

class PanelClientTransportFactory {
 public:
  virtual ~PanelClientTransportFactory() = default;

  // A connected, ready transport to the socket at `socket`, or throws
  // PanelClientTransportError(connectFailed). Blocks at most for the factory's connect time-out.
  virtual std::unique_ptr<PanelClientTransport> connect(const std::filesystem::path& socket) const = 0;
};

}  // namespace varda::panelkit
