/*
 * Gives a view its instance id, log and drag payload from one dictionary. The id is read once at
 * construction, while the log callback is looked up for each line. makeDragPayload() puts the clip
 * through the descriptor's check and then the plug-in's export; context() wraps copies of this
 * object so that a view can call both later.
 */
#include "VardaAAXPanelKit/AAXPanelHost/PanelCallbacks.h"

#include <limits>
#include <utility>

#include "VardaAAXPanelKit/AAXPanel/PanelDragDescriptor.h"
#include "VardaAAXPanelKit/AAXPanel/PanelDragValidationError.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelDragPayloadBridge.h"

namespace varda::panelkit {

namespace {

// Only the listed integer types count: a string or a floating-point number gives the undefined id.
// The cast keeps the low 32 bits, so 4294967298 becomes 2.
std::uint32_t CallbacksInstanceID(const QVariantMap& dictionary) {
  const QVariant value = dictionary.value(QStringLiteral("instanceID"));
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      // Read as an unsigned 32-bit integer, as the number's own reading would.
      return static_cast<std::uint32_t>(value.toULongLong());
    default:
      return AAXPANEL_UNDEFINED_INSTANCE_ID;
  }
}

std::optional<PanelLogCallback> LogCallbackIn(const QVariantMap& dictionary) {
  const QVariant value = dictionary.value(QStringLiteral("log"));
  // The stored type must match exactly, since value() on another type would give a converted or
  // default object instead of a clear miss.
  if (value.metaType() != QMetaType::fromType<PanelLogCallback>()) return std::nullopt;
  PanelLogCallback callback = value.value<PanelLogCallback>();
  if (!callback.call) return std::nullopt;
  return callback;
}

}  // namespace

// The id is read from dictionary_, not from the moved parameter, which relies on dictionary_ being
// declared before instanceID_.
PanelCallbacks::PanelCallbacks(QVariantMap dictionary)
    : dictionary_(std::move(dictionary)), instanceID_(CallbacksInstanceID(dictionary_)) {}

std::optional<PanelLogCallback> PanelCallbacks::logCallback() const { return LogCallbackIn(dictionary_); }

void PanelCallbacks::log(const std::string& line) const {
  if (const std::optional<PanelLogCallback> callback = logCallback()) callback->call(line);
}

std::optional<std::string> PanelCallbacks::makeDragPayload(const PanelDragClip& clip) const {
  std::optional<PanelDragDescriptor> descriptor;
  try {
    // The descriptor is built before the export is looked up, so a refusal is logged even when
    // there is no export; a missing export adds no line here.
    descriptor.emplace(clip, instanceID_);
  } catch (const PanelDragValidationError&) {
    log(kDragPayloadRefusal);
    return std::nullopt;
  }
  const AAXPanelBridge_CopyDragPayloadV1Function entryPoint = PanelDragPayloadBridge::resolvedEntryPoint();
  if (entryPoint == nullptr) return std::nullopt;
  return PanelDragPayloadBridge::payload(*descriptor, entryPoint);
}

PanelContext PanelCallbacks::context(std::shared_ptr<PanelTaskHandler> taskHandler) const {
  PanelContext context;
  context.instanceID = instanceID_;
  // Copies: the context may outlive the controller that made it (a view may keep it), and the
  // dictionary is shared, not copied.
  context.log = [callbacks = *this](const std::string& line) { callbacks.log(line); };
  context.makeDragPayload = [callbacks = *this](const PanelDragClip& clip) { return callbacks.makeDragPayload(clip); };
  context.taskHandler = std::move(taskHandler);
  return context;
}

}  // namespace varda::panelkit
