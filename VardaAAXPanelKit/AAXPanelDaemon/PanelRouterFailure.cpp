#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"

#include <utility>

namespace varda::panelkit {

PanelRouterFailure::PanelRouterFailure(std::string code, std::string message)
    : std::runtime_error(message), code_(std::move(code)), message_(std::move(message)) {}

}  // namespace varda::panelkit
