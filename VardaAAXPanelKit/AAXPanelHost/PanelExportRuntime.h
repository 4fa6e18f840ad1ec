// PanelExportRuntime: what a panel library's three C entry points forward to. A product library
// defines AAXPanelCopyManifestV1, AAXPanelCreateViewControllerV1 and AAXPanelTaskHandlerV1 as one-line
// calls of these operations with its panel declaration type, which AAXPANEL_DEFINE_ENTRY_POINTS
// writes out; everything else is kit code that works for any panel.
//
// Every operation first clears the caller's error slot, then refuses to work off the main thread:
// the main thread is the Qt application object's thread, and a process without an application
// object has none, so there every call is refused (NULL, with the main-thread text). Tests may
// replace the check.
//
// Texts stored in an error slot are malloc'd UTF-8 that the caller frees (AAXPanelBoundary.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <concepts>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Coding/JsonCoding.h"
#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelHosting.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskHandler.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelBundleContext.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelTaskAdapter.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelBuildManifest.h"

namespace varda::panelkit::PanelExportRuntime {

// The version of the task contract this kit speaks.
inline constexpr std::uint32_t kTaskContractVersion = AAXPANEL_TASK_CONTRACT_VERSION;
// The user-interface framework the main-thread text names.
inline constexpr std::string_view kViewFrameworkName = "Qt Quick";
inline constexpr std::string_view kManifestFailurePrefix = "The panel declaration cannot be exported: ";

// Whether the calling thread is the main thread. The default asks Qt: the application object's
// thread, and none without an application object. Null restores the default.
using MainThreadCheck = bool (*)();
void setMainThreadCheck(MainThreadCheck check);
bool isMainThread();

// "<entryPoint> must be called on the main thread: the panel declaration's static values and its
// Qt Quick view are main-actor isolated."
std::string mainThreadRefusal(std::string_view entryPoint);
// "AAXPanelTaskHandlerV1 speaks task contract version 1, and the shim asked for <n>. Rebuild the
// bundle and the plug-in from the same kit."
std::string contractVersionMismatch(std::uint32_t requested);

// Clears a non-null slot.
void clearErrorSlot(char** error);
// Stores a malloc'd copy of `message` in a non-null slot.
void storeError(char** error, std::string_view message);

// The manifest JSON of a validated build manifest: sorted keys, no whitespace.
std::string manifestJSON(const PanelBuildManifest& manifest);

// The callbacks the library's own export hands its controllers: the instance id alone.
PanelCallbacks exportCallbacks(std::uint32_t instanceID);

// A panel declares a drop-task handler with
//   static std::shared_ptr<varda::panelkit::PanelTaskHandler> taskHandler();
// A panel without one answers no drop task: the plug-in refuses them all itself.
template <class Panel>
concept DeclaresTaskHandler = PanelDeclaresTaskHandler<Panel>;

// An address inside the image that holds the panel declaration's code: the library exporting it.
template <PanelDeclaration Panel>
void panelImageAnchor() {}

// Records the library's image for the bundle context (PanelBundleContext).
template <PanelDeclaration Panel>
void adoptBundleContext() {
  PanelBundleContext::adopt(reinterpret_cast<const void*>(&panelImageAnchor<Panel>));
}

template <PanelDeclaration Panel>
unsigned char* copyManifest(std::size_t* length, char** error) {
  clearErrorSlot(error);
  if (length != nullptr) *length = 0;
  if (!isMainThread()) {
    storeError(error, mainThreadRefusal("AAXPanelCopyManifestV1"));
    return nullptr;
  }
  adoptBundleContext<Panel>();
  std::string json;
  try {
    json = manifestJSON(PanelBuildManifest::of<Panel>());
  } catch (const std::exception& failure) {
    storeError(error, std::string(kManifestFailurePrefix) + failure.what());
    return nullptr;
  }
  if (length == nullptr) return nullptr;
  auto* bytes = static_cast<unsigned char*>(std::malloc(json.empty() ? 1 : json.size()));
  if (bytes == nullptr) {
    storeError(error, std::string(kManifestFailurePrefix) + "out of memory");
    return nullptr;
  }
  std::memcpy(bytes, json.data(), json.size());
  *length = json.size();
  return bytes;
}

// A new hosting controller of the panel for `instanceID` (0xFFFFFFFF is an id like any other),
// with one reference, holding the instance's graph in the process's graph store.
template <HostablePanel Panel>
AAXPanelViewControllerV1* createViewController(std::uint32_t instanceID, char** error) {
  clearErrorSlot(error);
  if (!isMainThread()) {
    storeError(error, mainThreadRefusal("AAXPanelCreateViewControllerV1"));
    return nullptr;
  }
  adoptBundleContext<Panel>();
  return PanelHostingController::create(panelHostingDescription<Panel>(), exportCallbacks(instanceID),
                                        PanelGraphStore::shared());
}

// The task handler contract: the adapter's, with the panel's handler stored in it, when the panel
// declares one (and it gives a handler); NULL and no error otherwise.
template <PanelDeclaration Panel>
const AAXPanelTaskHandlerContractV1* taskHandler(std::uint32_t contractVersion, char** error) {
  clearErrorSlot(error);
  if (!isMainThread()) {
    storeError(error, mainThreadRefusal("AAXPanelTaskHandlerV1"));
    return nullptr;
  }
  if (contractVersion != kTaskContractVersion) {
    storeError(error, contractVersionMismatch(contractVersion));
    return nullptr;
  }
  if constexpr (requires { Panel::kDeclaresTaskHandler; }) {
    static_assert(Panel::kDeclaresTaskHandler == DeclaresTaskHandler<Panel>,
                  "kDeclaresTaskHandler must say whether the panel declares taskHandler()");
  }
  adoptBundleContext<Panel>();
  if constexpr (DeclaresTaskHandler<Panel>) {
    std::shared_ptr<PanelTaskHandler> handler;
    try {
      handler = Panel::taskHandler();
    } catch (const std::exception& failure) {
      storeError(error, failure.what());
      return nullptr;
    }
    return handler != nullptr ? PanelTaskAdapter::install(std::move(handler)) : nullptr;
  } else {
    return nullptr;
  }
}

}  // namespace varda::panelkit::PanelExportRuntime

// The library's three entry points, each forwarding to the runtime with the declaration `Panel`.
// Used once, at namespace scope, in the one source of a library that defines them, after
// VardaAAXPanelKit/Shim/AAXPanelExport.h.
#define AAXPANEL_DEFINE_ENTRY_POINTS(Panel)                                                                    \
  extern "C" AAXPANEL_EXPORT unsigned char* AAXPanelCopyManifestV1(size_t* length, char** error) {              \
    return ::varda::panelkit::PanelExportRuntime::copyManifest<Panel>(length, error);                           \
  }                                                                                                            \
  extern "C" AAXPANEL_EXPORT AAXPanelViewControllerV1* AAXPanelCreateViewControllerV1(uint32_t instanceID,      \
                                                                                      char** error) {          \
    return ::varda::panelkit::PanelExportRuntime::createViewController<Panel>(instanceID, error);               \
  }                                                                                                            \
  extern "C" AAXPANEL_EXPORT const AAXPanelTaskHandlerContractV1* AAXPanelTaskHandlerV1(uint32_t contractVersion, \
                                                                                       char** error) {          \
    return ::varda::panelkit::PanelExportRuntime::taskHandler<Panel>(contractVersion, error);                   \
  }
