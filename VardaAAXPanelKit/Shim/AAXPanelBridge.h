// AAXPanelBridge: how the plug-in reaches the panel library. It finds the library in the bundle it
// was loaded from (Contents/Frameworks/libOrvin2PanelUI.so, two folders above the plug-in image),
// loads it once per path with RTLD_NOW|RTLD_LOCAL and never unloads it, installs the library's task
// handler in the task registry once per loaded library, and asks it for one view controller per
// panel instance.
//
// Error slots (std::string*): a function first clears the slot when it is not null, and on failure
// stores one message there; success leaves it empty. A null slot only suppresses the message.
//
// Two process-wide tables, each behind its own mutex (never held together): loaded handles by path
// (a failed load is not remembered, so the next call tries again), and the task-handler outcome by
// handle (the handler factory itself runs outside that mutex). The view calls run on the host's
// main thread; the tables may be used from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"
#include "VardaAAXPanelKit/Shim/AAXPanelViewControllerRef.h"

namespace varda::panelkit {

inline constexpr const char* kPanelLibraryFolderName = "Frameworks";
inline constexpr const char* kPanelLibraryFileName = "libOrvin2PanelUI.so";

inline constexpr const char* kBridgeNoBundleMessage = "Unable to locate the plug-in bundle on disk.";
inline constexpr const char* kBridgeLoadFailedMessage = "Unable to load the interface.";
inline constexpr const char* kBridgeNoViewExportMessage =
    "The interface loaded but exports no AAXPanelCreateViewControllerV1. Rebuild the bundle with the current kit "
    "so the export is generated.";
inline constexpr const char* kBridgeNoFactoryMessage = "The interface exports no panel factory.";
inline constexpr const char* kBridgeFactoryGaveNothingMessage = "The panel factory returned nothing and gave no reason.";

// A failure the panel's own code reports by name and reason; anything else thrown while starting or
// attaching the panel is reported as an exception of another kind.
class PanelException : public std::runtime_error {
 public:
  PanelException(std::string name, const std::string& reason) : std::runtime_error(reason), name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace varda::panelkit

// An empty function whose address names the plug-in's image.
extern "C" void AAXPanelBridge_Anchor();

// The library next to the plug-in image, or nothing when the image cannot be found.
std::optional<std::string> AAXPanelBridge_LibraryPath();
varda::panelkit::AAXPanelViewControllerRef AAXPanelBridge_MakeViewController(std::uint32_t instanceID,
                                                                              std::string* error);
varda::panelkit::AAXPanelViewControllerRef AAXPanelBridge_MakeViewControllerFromLibrary(
    const std::optional<std::string>& libraryPath, std::uint32_t instanceID, std::string* error);
void* AAXPanelBridge_LibraryHandle(const std::optional<std::string>& libraryPath, std::string* error);
bool AAXPanelBridge_RegisterTaskHandlerFromLibrary(const std::optional<std::string>& libraryPath, std::string* error);
bool AAXPanelBridge_ConsumeTaskHandlerFactory(AAXPanelTaskHandlerV1Function factory, std::string* error);
varda::panelkit::AAXPanelViewControllerRef AAXPanelBridge_ConsumeViewControllerFactory(
    AAXPanelCreateViewControllerV1Function factory, std::uint32_t instanceID, std::string* error);
