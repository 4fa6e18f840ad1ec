/*
 * Supplies the parts of the export entry points that do not depend on the panel type: the thread
 * check, the refusal texts, the error slot and the conversions to manifest JSON and callbacks. The
 * header's templates combine them, clearing the slot before anything can fail.
 */
#include "VardaAAXPanelKit/AAXPanelHost/PanelExportRuntime.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace varda::panelkit::PanelExportRuntime {

namespace {

bool ApplicationThreadIsCurrent() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application != nullptr && QThread::currentThread() == application->thread();
}

// Atomic because entry points read it on whatever thread calls them, including calls about to be
// refused.
std::atomic<MainThreadCheck> gExportMainThreadCheck{&ApplicationThreadIsCurrent};

}  // namespace

void setMainThreadCheck(MainThreadCheck check) {
  // Null is never stored, so isMainThread() can call the pointer untested.
  gExportMainThreadCheck.store(check != nullptr ? check : &ApplicationThreadIsCurrent);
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
  // The extra byte is for the terminator, which a string_view need not have: a 5-byte message
  // takes 6 bytes, with the zero at index 5.
  char* copy = static_cast<char*>(std::malloc(message.size() + 1));
  if (copy == nullptr) return;
  std::memcpy(copy, message.data(), message.size());
  copy[message.size()] = '\0';
  *error = copy;
}

std::string manifestJSON(const PanelBuildManifest& manifest) {
  platform::JsonWriteOptions options;
  // Sorting keeps the text independent of insertion order.
  options.sortedKeys = true;
  return platform::JsonCoding::write(manifest.encode(), options);
}

PanelCallbacks exportCallbacks(std::uint32_t instanceID) {
  return PanelCallbacks(QVariantMap{{QStringLiteral("instanceID"), QVariant::fromValue(instanceID)}});
}

}  // namespace varda::panelkit::PanelExportRuntime
