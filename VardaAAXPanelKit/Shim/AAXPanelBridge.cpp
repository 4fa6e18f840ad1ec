/*
 * Loads the panel library from the plug-in's bundle and turns its C exports into a view controller
 * or an installed task handler. A view request resolves the path, gets the cached or newly loaded
 * handle, tries to install the task handler, then looks up and calls the view factory. The Consume
 * functions take a bare factory pointer, so they work without a loaded library. Failures come back
 * as an empty result, with the reason in the error slot when the caller gave one.
 */
#include "VardaAAXPanelKit/Shim/AAXPanelBridge.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "VardaAAXPanelKit/Shim/AAXPanelShimLog.h"

using varda::panelkit::AAXPanelViewControllerRef;
using varda::panelkit::BridgeLog;

namespace {

std::mutex gBridgeHandlesMutex;
// Holds successful loads only. Entries are not removed, so a handle handed out earlier stays
// valid.
std::map<std::string, void*> gBridgeHandles;
std::mutex gBridgeRegisteredMutex;
// Remembers both outcomes: false means installation was tried for this handle and did not succeed.
std::map<void*, bool> gBridgeRegistered;

void ClearSlot(std::string* error) {
  if (error != nullptr) error->clear();
}

void Store(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
}

// Takes over a text the library stored in an error slot.
std::optional<std::string> AdoptLibraryText(char* text) {
  if (text == nullptr) return std::nullopt;
  std::string adopted(text);
  // The text must come from malloc or a compatible allocator, because ownership passes here and it
  // ends with free.
  std::free(text);
  return adopted;
}

}  // namespace

extern "C" void AAXPanelBridge_Anchor() {}

std::optional<std::string> AAXPanelBridge_LibraryPath() {
  Dl_info info{};
  // dladdr reports which loaded image contains the anchor's address. The anchor is compiled into
  // the plug-in, so this gives the plug-in's own file and not the host's executable.
  if (dladdr(reinterpret_cast<const void*>(&AAXPanelBridge_Anchor), &info) == 0 || info.dli_fname == nullptr ||
      info.dli_fname[0] == '\0') {
    return std::nullopt;
  }
  // <bundle>/Contents/<arch>/<image>: two components up is Contents.
  const std::filesystem::path image(info.dli_fname);
  // For example, /p/X.aaxplugin/Contents/x86_64/X becomes
  // /p/X.aaxplugin/Contents/Frameworks/libOrvin2PanelUI.so. The file's existence is not checked
  // here; a missing library shows up when it is loaded.
  return (image.parent_path().parent_path() / varda::panelkit::kPanelLibraryFolderName /
          varda::panelkit::kPanelLibraryFileName)
      .string();
}

AAXPanelViewControllerRef AAXPanelBridge_MakeViewController(std::uint32_t instanceID, std::string* error) {
  return AAXPanelBridge_MakeViewControllerFromLibrary(AAXPanelBridge_LibraryPath(), instanceID, error);
}

AAXPanelViewControllerRef AAXPanelBridge_MakeViewControllerFromLibrary(const std::optional<std::string>& libraryPath,
                                                                       std::uint32_t instanceID, std::string* error) {
  ClearSlot(error);
  void* handle = AAXPanelBridge_LibraryHandle(libraryPath, error);
  if (handle == nullptr) return {};
  // The result is ignored and the slot is null on purpose: a panel without a working task handler
  // can still show its view, and error must stay free for view failures. This has to precede the
  // view factory call so that the handler is tried before any panel exists.
  AAXPanelBridge_RegisterTaskHandlerFromLibrary(libraryPath, nullptr);
  auto factory = reinterpret_cast<AAXPanelCreateViewControllerV1Function>(dlsym(handle, "AAXPanelCreateViewControllerV1"));
  if (factory == nullptr) {
    Store(error, varda::panelkit::kBridgeNoViewExportMessage);
    BridgeLog().error(varda::panelkit::kBridgeNoViewExportMessage);
    return {};
  }
  return AAXPanelBridge_ConsumeViewControllerFactory(factory, instanceID, error);
}

void* AAXPanelBridge_LibraryHandle(const std::optional<std::string>& libraryPath, std::string* error) {
  ClearSlot(error);
  if (!libraryPath || libraryPath->empty()) {
    Store(error, varda::panelkit::kBridgeNoBundleMessage);
    return nullptr;
  }
  // Held across dlopen as well as the lookup, so two threads asking for the same new path cannot
  // both load it and add an entry.
  std::lock_guard guard(gBridgeHandlesMutex);
  if (const auto found = gBridgeHandles.find(*libraryPath); found != gBridgeHandles.end()) return found->second;
  // Discards any older loader message, so the text read after a failure belongs to this dlopen.
  dlerror();
  // RTLD_NOW makes unresolved symbols fail here, where they can be reported, instead of at a later
  // call. RTLD_LOCAL keeps the library's symbols from satisfying lookups by other libraries loaded
  // afterwards.
  void* handle = dlopen(libraryPath->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* loaderText = dlerror();
    const std::string message = std::string(varda::panelkit::kBridgeLoadFailedMessage) + "\n" +
                                (loaderText != nullptr ? loaderText : "unknown loader error");
    Store(error, message);
    BridgeLog().error("UI library unavailable: {}", message);
    return nullptr;
  }
  gBridgeHandles.emplace(*libraryPath, handle);
  BridgeLog().notice("UI library loaded: {}", std::filesystem::path(*libraryPath).filename().string());
  return handle;
}

bool AAXPanelBridge_RegisterTaskHandlerFromLibrary(const std::optional<std::string>& libraryPath, std::string* error) {
  ClearSlot(error);
  void* handle = AAXPanelBridge_LibraryHandle(libraryPath, error);
  if (handle == nullptr) return false;
  {
    std::lock_guard guard(gBridgeRegisteredMutex);
    // A remembered false is returned as it is; installation is not tried again for that handle.
    if (const auto found = gBridgeRegistered.find(handle); found != gBridgeRegistered.end()) return found->second;
  }
  bool installed = false;
  if (auto factory = reinterpret_cast<AAXPanelTaskHandlerV1Function>(dlsym(handle, "AAXPanelTaskHandlerV1"))) {
    installed = AAXPanelBridge_ConsumeTaskHandlerFactory(factory, error);
  } else {
    // A missing export is not stored as an error, since the handler is optional, but installed
    // stays false and that outcome is remembered below.
    BridgeLog().notice("the interface exports no AAXPanelTaskHandlerV1; drop tasks will be refused by the task agent");
  }
  std::lock_guard guard(gBridgeRegisteredMutex);
  gBridgeRegistered[handle] = installed;
  return installed;
}

bool AAXPanelBridge_ConsumeTaskHandlerFactory(AAXPanelTaskHandlerV1Function factory, std::string* error) {
  ClearSlot(error);
  if (factory == nullptr) return false;
  char* rawError = nullptr;
  const AAXPanelTaskHandlerContractV1* contract = factory(AAXPANEL_TASK_CONTRACT_VERSION, &rawError);
  // Adopted before the contract is examined, so the library's text is freed on every path that
  // follows.
  const std::optional<std::string> libraryError = AdoptLibraryText(rawError);
  if (contract == nullptr) {
    // A null contract without a text means the library offers no handler; the function then
    // returns false with nothing stored or logged.
    if (libraryError) {
      Store(error, *libraryError);
      BridgeLog().error("the panel refused to install a task handler: {}", *libraryError);
    }
    return false;
  }
  if (libraryError) BridgeLog().error("the task-handler export returned a handler AND an error");
  const std::int32_t result = AAXPanelTask_SetHandlerV1(contract);
  // The factory returning a contract is not enough: the task agent must accept it too, and its
  // numeric result goes into the message.
  if (result != AAXPANEL_RESULT_SUCCESS) {
    const std::string message = "The panel's task handler was refused by the task agent (" + std::to_string(result) +
                                "). Rebuild the bundle and the plug-in from the same kit.";
    Store(error, message);
    BridgeLog().error(message);
    return false;
  }
  BridgeLog().notice("the panel's drop-task handler is installed");
  return true;
}

AAXPanelViewControllerRef AAXPanelBridge_ConsumeViewControllerFactory(AAXPanelCreateViewControllerV1Function factory,
                                                                      std::uint32_t instanceID, std::string* error) {
  ClearSlot(error);
  if (factory == nullptr) {
    Store(error, varda::panelkit::kBridgeNoFactoryMessage);
    return {};
  }
  char* rawError = nullptr;
  AAXPanelViewControllerRef controller(factory(instanceID, &rawError));
  const std::optional<std::string> libraryError = AdoptLibraryText(rawError);
  const AAXPanelViewControllerV1* record = controller.get();
  // The version is tested before the function pointers, and && stops at the first failure, so this
  // test reads those fields only from a record whose version matches.
  const bool usable = record != nullptr && record->version == AAXPANEL_VIEW_CONTROLLER_VERSION &&
                      record->retain != nullptr && record->release != nullptr && record->rootItem != nullptr;
  if (usable) {
    // A usable controller wins over an accompanying error text: the text is logged, but the
    // caller's slot stays empty because the call succeeded.
    if (libraryError) BridgeLog().error("the panel factory returned a controller AND an error");
    BridgeLog().notice("created the panel view controller for instance {}", instanceID);
    return controller;
  }
  std::string message;
  // The library's own explanation comes first, since it is the most specific; the other texts are
  // used only when it gave none.
  if (libraryError) {
    message = *libraryError;
  } else if (record != nullptr) {
    message = "The panel factory returned a controller record of version " + std::to_string(record->version) +
              ", not a panel view controller.";
  } else {
    message = varda::panelkit::kBridgeFactoryGaveNothingMessage;
  }
  // A record this plug-in cannot read is not released through it either: its functions are not trusted.
  if (!usable && record != nullptr && (record->release == nullptr || record->version != AAXPANEL_VIEW_CONTROLLER_VERSION)) {
    static_cast<void>(controller.detach());
  }
  Store(error, message);
  BridgeLog().error(message);
  return {};
}
