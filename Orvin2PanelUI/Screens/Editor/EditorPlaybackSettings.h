// EditorPlaybackSettings: applies the user's playback settings to the panel's editor engine, at
// once and after every write: "Orvin2.settings.autoDetectBPM" (default on) turns the automatic
// tempo detection of landing tracks on or off, and "Orvin2.settings.previewOutputDeviceUID"
// (default "", the system's output) chooses the output device; a device that is gone plays
// through the system's default (the player's device binding decides).
//
// Made by the panel's composition root beside the engine. GUI thread: writes from any thread are
// applied on the thread this object lives on. The settings and the engine must outlive it.
#pragma once

#include <QObject>

#include <optional>
#include <string>

#include "Platform/Defaults/Defaults.h"

namespace orvin::editor {
class MultiTrackEngine;
}

namespace orvin2 {

class EditorPlaybackSettings final : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kAutoDetectBPMKey = "Orvin2.settings.autoDetectBPM";
  static constexpr const char* kPreviewOutputDeviceKey = "Orvin2.settings.previewOutputDeviceUID";

  EditorPlaybackSettings(platform::Defaults& settings, orvin::editor::MultiTrackEngine& engine,
                         QObject* parent = nullptr);

  // The stored values as the engine takes them: a missing or mistyped entry is the default.
  static bool autoDetectBPM(const platform::Defaults& settings);
  static std::optional<std::string> outputDevice(const platform::Defaults& settings);

  // Brings the engine in line with the stored settings; only what changed is applied again.
  void apply();

 private:
  platform::Defaults& settings_;
  orvin::editor::MultiTrackEngine& engine_;
  std::optional<bool> appliedAutoDetect_;
  std::optional<std::optional<std::string>> appliedDevice_;
  platform::Defaults::Observation writes_;
};

}  // namespace orvin2
