// AAXPanelGenerated: the product's identity as the plug-in declares it to the host. The shim is kit
// code that serves any panel product; the product compiles its own definition of Identity() into
// the plug-in image (and the same values into its panel library), so both deliverables carry one
// identity.
#pragma once

#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentity.h"

namespace AAXPanelGenerated {

// The product's identity; built once, on first use, on any thread.
const varda::panelkit::PanelIdentity& Identity();

}  // namespace AAXPanelGenerated
