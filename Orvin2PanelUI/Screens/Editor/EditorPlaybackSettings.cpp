/*
 * Reads two stored settings and passes them to the engine, on construction and after each relevant
 * write, remembering what was last sent so that an unchanged value is not sent twice.
 */
#include "Orvin2PanelUI/Screens/Editor/EditorPlaybackSettings.h"

#include <QMetaObject>
#include <QPointer>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"

namespace orvin2 {

EditorPlaybackSettings::EditorPlaybackSettings(platform::Defaults& settings, orvin::editor::MultiTrackEngine& engine,
                                               QObject* parent)
    : QObject(parent), settings_(settings), engine_(engine) {
  apply();
  writes_ = settings_.observe([self = QPointer<EditorPlaybackSettings>(this)](const std::string& key) {
    // An empty key also gets through and leads to both settings being read again.
    if (key != kAutoDetectBPMKey && key != kPreviewOutputDeviceKey && !key.empty()) return;
    QMetaObject::invokeMethod(
        self, [self] { if (self != nullptr) self->apply(); }, Qt::QueuedConnection);
  });
}

bool EditorPlaybackSettings::autoDetectBPM(const platform::Defaults& settings) {
  const auto stored = settings.object(kAutoDetectBPMKey);
  const bool* flag = stored ? stored->boolIf() : nullptr;
  return flag == nullptr || *flag;
}

std::optional<std::string> EditorPlaybackSettings::outputDevice(const platform::Defaults& settings) {
  const auto stored = settings.object(kPreviewOutputDeviceKey);
  const std::string* uid = stored ? stored->stringIf() : nullptr;
  if (uid == nullptr || uid->empty()) return std::nullopt;
  return *uid;
}

void EditorPlaybackSettings::apply() {
  const bool detect = autoDetectBPM(settings_);
  if (appliedAutoDetect_ != detect) {
    engine_.setAutoTempoDetectionEnabled(detect);
    appliedAutoDetect_ = detect;
  }
  std::optional<std::string> device = outputDevice(settings_);
  // The outer optional tells "nothing sent yet" from "system default sent": the first run calls
  // the engine even with no device stored, a second such run does not.
  if (!appliedDevice_ || *appliedDevice_ != device) {
    engine_.setOutputDevice(device);
    appliedDevice_ = std::move(device);
  }
}

}  // namespace orvin2
