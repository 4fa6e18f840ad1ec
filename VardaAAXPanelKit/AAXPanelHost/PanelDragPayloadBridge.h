// PanelDragPayloadBridge: how the panel library asks the plug-in for the host's drop payload of a
// dragged clip. The plug-in's export AAXPanelBridge_CopyDragPayloadV1 is found once per process:
// first in the plug-in image of the library's plug-in bundle, opened with RTLD_NOLOAD (it is found
// only when that image is already loaded, and never loaded here; the handle is kept), then among
// every loaded image (RTLD_DEFAULT, which finds nothing in an image loaded RTLD_LOCAL). The outcome,
// found or not, is kept for the life of the process.
//
// Called on the main thread when a drop target asks for the drag's data; the lookup itself is
// initialised once in a thread-safe way.
#pragma once

#include <optional>
#include <string>

#include "VardaAAXPanelKit/AAXPanel/PanelDragDescriptor.h"
#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"

namespace varda::panelkit::PanelDragPayloadBridge {

inline constexpr const char* kExportName = "AAXPanelBridge_CopyDragPayloadV1";

// Looks the export up (bundle first, then every loaded image); none when no loaded image has it.
AAXPanelBridge_CopyDragPayloadV1Function resolveEntryPoint();
// resolveEntryPoint() once per process.
AAXPanelBridge_CopyDragPayloadV1Function resolvedEntryPoint();
// The payload the export gives for `descriptor`, or none when there is no export or it refuses.
// The export's malloc'd text is freed here.
std::optional<std::string> payload(const PanelDragDescriptor& descriptor,
                                   AAXPanelBridge_CopyDragPayloadV1Function entryPoint);

}  // namespace varda::panelkit::PanelDragPayloadBridge
