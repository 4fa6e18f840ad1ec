// The panel library's three entry points: each forwards to the kit's export runtime with the
// product's panel declaration. The only names libOrvin2PanelUI.so exports.
#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Orvin2PanelUI/PanelShell/Orvin2PanelGraph.h"
#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelExportRuntime.h"
#include "VardaAAXPanelKit/Shim/AAXPanelExport.h"

AAXPANEL_DEFINE_ENTRY_POINTS(orvin2::Orvin2Panel)
