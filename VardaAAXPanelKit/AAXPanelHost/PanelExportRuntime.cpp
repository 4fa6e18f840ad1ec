#include "VardaAAXPanelKit/AAXPanelHost/PanelExportRuntime.h"

#include <atomic>
#include <new>

namespace varda::panelkit::PanelExportRuntime {

namespace {

bool NoApplicationObject() { return false; }

std::atomic<MainThreadCheck> gExportMainThreadCheck{&NoApplicationObject};

// The controller record with its reference count; the record comes first so the pointer handed
// out is the object's.
struct ExportedViewController {
  AAXPanelViewControllerV1 record;
  std::atomic<int> references{1};
  std::uint32_t instanceID;
};

void RetainExportedController(AAXPanelViewControllerV1* controller) {
  reinterpret_cast<ExportedViewController*>(controller)->references.fetch_add(1);
}

void ReleaseExportedController(AAXPanelViewControllerV1* controller) {
  auto* object = reinterpret_cast<ExportedViewController*>(controller);
  if (object->references.fetch_sub(1) == 1) delete object;
}

void* ExportedControllerRootItem(AAXPanelViewControllerV1*) { return nullptr; }

}  // namespace

void setMainThreadCheck(MainThreadCheck check) {
  gExportMainThreadCheck.store(check != nullptr ? check : &NoApplicationObject);
}

bool isMainThread() { return gExportMainThreadCheck.load()(); }

std::string mainThreadRefusal(std::string_view entryPoint) {
  return std::string(entryPoint) +
         " must be called on the main thread: the panel declaration's static values and its " +
         std::string(kViewFrameworkName) + " view are main-actor isolated.";
}

std::string contractVersionMismatch(std::uint32_t requested) {
  return "AAXPanelTaskHandlerV1 speaks task contract version " + std::to_string(kTaskContractVersion) +
         ", and the shim asked for " + std::to_string(requested) +
         ". Rebuild the bundle and the plug-in from the same kit.";
}

void clearErrorSlot(char** error) {
  if (error != nullptr) *error = nullptr;
}

void storeError(char** error, std::string_view message) {
  if (error == nullptr) return;
  char* copy = static_cast<char*>(std::malloc(message.size() + 1));
  if (copy == nullptr) return;
  std::memcpy(copy, message.data(), message.size());
  copy[message.size()] = '\0';
  *error = copy;
}

std::string manifestJSON(const PanelBuildManifest& manifest) {
  platform::JsonWriteOptions options;
  options.sortedKeys = true;
  return platform::JsonCoding::write(manifest.encode(), options);
}

AAXPanelViewControllerV1* makeViewController(std::uint32_t instanceID) {
  auto* object = new (std::nothrow) ExportedViewController{
      {AAXPANEL_VIEW_CONTROLLER_VERSION, {}, &RetainExportedController, &ReleaseExportedController,
       &ExportedControllerRootItem},
      {},
      instanceID};
  if (object == nullptr) return nullptr;
  object->references.store(1);
  return &object->record;
}

}  // namespace varda::panelkit::PanelExportRuntime
