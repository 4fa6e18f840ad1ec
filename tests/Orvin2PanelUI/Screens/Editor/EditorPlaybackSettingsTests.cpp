// The stored playback settings reach the editor engine when the panel starts and after each write:
// automatic tempo detection and the output device, with the defaults for missing or mistyped
// entries.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "Orvin2PanelUI/Screens/Editor/EditorPlaybackSettings.h"
#include "tests/OrvinEditorEngine/Support/EngineHarness.h"

namespace orvin2 {
namespace {

using Settings = EditorPlaybackSettings;

// The store is filled before EditorPlaybackSettings is constructed, so the first two expectations
// cover what construction alone applies. The rows of the table then run against the same store and
// engine.
TEST(EditorPlaybackSettingsTest, TheStoredSettingsReachTheEngineAtOnceAndAfterEachWrite) {
  orvin::editor::testing::EngineHarness editor;
  platform::Defaults settings = platform::Defaults::inMemory("com.varda.Orvin2.settings");
  settings.set(Settings::kAutoDetectBPMKey, false);
  settings.set(Settings::kPreviewOutputDeviceKey, std::string("alsa_output.usb-Interface"));
  EditorPlaybackSettings applied(settings, editor.engine);
  EXPECT_FALSE(editor.engine.isAutoTempoDetectionEnabled());
  EXPECT_EQ(editor.player->device, "alsa_output.usb-Interface");

  const auto write = [&](const char* key, platform::Value value) {
    settings.set(key, std::move(value));
    // Runs the pending Qt events after the write, so a change notice that is queued rather than
    // delivered directly has arrived before the expectations are checked.
    QCoreApplication::processEvents();
  };
  // The rows build on each other, so their order matters: each expects the state left by all the
  // writes before it. The first row writes only the detection key and still expects the device
  // stored before construction; the last expects no device because the row before it stored a
  // number under the device key.
  const struct {
    const char* key;
    platform::Value value;
    bool detects;
    std::optional<std::string> device;
  } writes[] = {
      {Settings::kAutoDetectBPMKey, true, true, "alsa_output.usb-Interface"},
      {Settings::kPreviewOutputDeviceKey, std::string(""), true, std::nullopt},  // the system's output
      {Settings::kPreviewOutputDeviceKey, std::string("hdmi"), true, "hdmi"},
      {Settings::kAutoDetectBPMKey, std::string("garbage"), true, "hdmi"},  // mistyped: the default
      {Settings::kPreviewOutputDeviceKey, std::int64_t{7}, true, std::nullopt},
      {Settings::kAutoDetectBPMKey, false, false, std::nullopt},
  };
  for (const auto& w : writes) {
    write(w.key, w.value);
    EXPECT_EQ(editor.engine.isAutoTempoDetectionEnabled(), w.detects) << w.key;
    EXPECT_EQ(editor.player->device, w.device) << w.key;
  }
  // Only a change reaches the player again.
  const std::size_t bindings = editor.player->count("setOutputDevice");
  // Neither write alters the device: the first uses an unrelated key and the second stores the
  // false that the last row already left there. The binding count taken just before must therefore
  // stay the same.
  write("Orvin2.settings.snapEnabled", true);
  write(Settings::kAutoDetectBPMKey, false);
  EXPECT_EQ(editor.player->count("setOutputDevice"), bindings);
}

TEST(EditorPlaybackSettingsTest, NothingStoredMeansDetectionOnAndTheSystemsOutput) {
  orvin::editor::testing::EngineHarness editor;
  // Detection is switched off by hand first, so the true expected below has to come from applying
  // the default and not from the engine's initial state.
  editor.engine.setAutoTempoDetectionEnabled(false);
  platform::Defaults settings = platform::Defaults::inMemory("com.varda.Orvin2.settings");
  EditorPlaybackSettings applied(settings, editor.engine);
  EXPECT_TRUE(editor.engine.isAutoTempoDetectionEnabled());
  EXPECT_EQ(editor.player->device, std::nullopt);
}

}  // namespace
}  // namespace orvin2
