#include "VardaAAXPanelKit/AAXPanelHost/PanelCallbacks.h"

#include <limits>
#include <utility>

namespace varda::panelkit {

namespace {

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
  if (value.metaType() != QMetaType::fromType<PanelLogCallback>()) return std::nullopt;
  PanelLogCallback callback = value.value<PanelLogCallback>();
  if (!callback.call) return std::nullopt;
  return callback;
}

}  // namespace

PanelCallbacks::PanelCallbacks(QVariantMap dictionary)
    : dictionary_(std::move(dictionary)), instanceID_(CallbacksInstanceID(dictionary_)) {}

std::optional<PanelLogCallback> PanelCallbacks::logCallback() const { return LogCallbackIn(dictionary_); }

PanelContext PanelCallbacks::context() const {
  PanelContext context;
  context.instanceID = instanceID_;
  const QVariantMap dictionary = dictionary_;
  context.log = [dictionary](const std::string& line) {
    if (const std::optional<PanelLogCallback> log = LogCallbackIn(dictionary)) log->call(line);
  };
  return context;
}

}  // namespace varda::panelkit
