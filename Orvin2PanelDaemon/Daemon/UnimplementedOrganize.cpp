#include "Orvin2PanelDaemon/Daemon/UnimplementedOrganize.h"

#include "Orvin2Shared/PanelWire/Orvin2Command.h"
#include "Orvin2Shared/PanelWire/Orvin2RequestRefusal.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"

namespace orvin2 {

AutomationOutcome UnimplementedOrganize::organize(const MultiTrackImportData&,
                                                  const std::function<void(const ImportProgress&)>&,
                                                  std::stop_token) {
  const Orvin2RequestRefusal refusal = Orvin2RequestRefusal::unknownCommand(opcodeByte(Orvin2Command::runOrganize));
  throw varda::panelkit::PanelRouterFailure(refusal.code, refusal.message);
}

}  // namespace orvin2
