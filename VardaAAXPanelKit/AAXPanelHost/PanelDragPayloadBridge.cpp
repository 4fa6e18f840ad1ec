/*
 * Finds the plug-in's C export that makes a dragged clip's host payload, and calls it. The search
 * and the call are separate steps: the caller passes the entry point in, so payload() works with
 * any function of that type and does no lookup itself. A null entry point and a null answer both
 * come out as an empty optional.
 */
#include "VardaAAXPanelKit/AAXPanelHost/PanelDragPayloadBridge.h"

#include <dlfcn.h>

#include <cstdlib>

#include "VardaAAXPanelKit/AAXPanelHost/PanelBundleContext.h"

namespace varda::panelkit::PanelDragPayloadBridge {

AAXPanelBridge_CopyDragPayloadV1Function resolveEntryPoint() {
  if (const auto bundle = PanelBundleContext::pluginBundle()) {
    if (const auto executable = PanelBundleContext::executableOf(*bundle)) {
      // Kept open: the plug-in image outlives the library anyway, and the export stays valid.
      if (void* image = ::dlopen(executable->c_str(), RTLD_NOLOAD | RTLD_NOW)) {
        if (void* found = ::dlsym(image, kExportName)) {
          return reinterpret_cast<AAXPanelBridge_CopyDragPayloadV1Function>(found);
        }
      }
    }
  }
  // Also reached when the bundle, its executable or its loaded image is not found.
  return reinterpret_cast<AAXPanelBridge_CopyDragPayloadV1Function>(::dlsym(RTLD_DEFAULT, kExportName));
}

AAXPanelBridge_CopyDragPayloadV1Function resolvedEntryPoint() {
  static const AAXPanelBridge_CopyDragPayloadV1Function entryPoint = resolveEntryPoint();
  return entryPoint;
}

std::optional<std::string> payload(const PanelDragDescriptor& descriptor,
                                   AAXPanelBridge_CopyDragPayloadV1Function entryPoint) {
  if (entryPoint == nullptr) return std::nullopt;
  // Named copies keep the c_str() pointers valid until the export has returned.
  const std::string filePath = descriptor.filePath;
  const std::string clipName = descriptor.clipName;
  char* text = entryPoint(static_cast<std::uint32_t>(descriptor.kind), descriptor.stemFormat.rawValue(),
                          descriptor.sampleRate, descriptor.duration, durationUnitNumber(descriptor.durationUnit),
                          descriptor.tempo, filePath.c_str(), clipName.c_str(), descriptor.instanceID);
  if (text == nullptr) return std::nullopt;
  std::string result(text);
  // The text is copied first, as its buffer ends here.
  std::free(text);
  return result;
}

}  // namespace varda::panelkit::PanelDragPayloadBridge
