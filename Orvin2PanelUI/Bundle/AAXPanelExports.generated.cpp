// The panel library's three entry points: each forwards to the kit's export runtime with the
// product's panel declaration. The only names libOrvin2PanelUI.so exports.
#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Orvin2PanelUI/PanelShell/Orvin2PanelGraph.h"
#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelExportRuntime.h"
#include "VardaAAXPanelKit/Shim/AAXPanelExport.h"

namespace runtime = varda::panelkit::PanelExportRuntime;

extern "C" AAXPANEL_EXPORT unsigned char* AAXPanelCopyManifestV1(size_t* length, char** error) {
  return runtime::copyManifest<orvin2::Orvin2Panel>(length, error);
}

extern "C" AAXPANEL_EXPORT AAXPanelViewControllerV1* AAXPanelCreateViewControllerV1(uint32_t instanceID, char** error) {
  return runtime::createViewController<orvin2::Orvin2Panel>(instanceID, error);
}

extern "C" AAXPANEL_EXPORT const AAXPanelTaskHandlerContractV1* AAXPanelTaskHandlerV1(uint32_t contractVersion,
                                                                                     char** error) {
  return runtime::taskHandler<orvin2::Orvin2Panel>(contractVersion, error);
}
