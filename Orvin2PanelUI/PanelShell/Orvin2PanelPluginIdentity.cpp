// The product's identity as its plug-in declares it: the panel declaration's own.
#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "VardaAAXPanelKit/Shim/AAXPanelGenerated.h"

const varda::panelkit::PanelIdentity& AAXPanelGenerated::Identity() { return orvin2::Orvin2Panel::identity(); }
