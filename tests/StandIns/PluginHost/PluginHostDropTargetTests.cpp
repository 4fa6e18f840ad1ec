// A clip dragged out of the panel and dropped on the host stand-in's drop target: the panel's drag
// data asks the plug-in's real drag export for the payload, found through the plug-in bundle as the
// panel library finds it (the plug-in image loaded RTLD_LOCAL, as a host loads it), and the drop
// target prints the clip it reads. The offscreen platform carries no real drag, so the drag and
// drop events are delivered to the target's window directly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>

#include "VardaAAXPanelKit/AAXPanel/PanelDragDescriptor.h"
#include "VardaAAXPanelKit/AAXPanelDrag/PanelDragMimeData.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelBundleContext.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelDragPayloadBridge.h"
#include "tests/StandIns/PluginHost/PluginHostDropWindow.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

using namespace varda::panelkit;
using testing::HasSubstr;

using DropTargetWindow = testsupport::PluginHostDropWindow;

PanelDragMimeData::MakePayload PayloadFromThePlugin(std::uint32_t instanceID) {
  return [instanceID](const PanelDragClip& clip) {
    return PanelDragPayloadBridge::payload(PanelDragDescriptor(clip, instanceID),
                                           PanelDragPayloadBridge::resolvedEntryPoint());
  };
}

TEST(PluginHostDropTarget, AClipDraggedOutOfThePanelIsDroppedWithThePluginsPayload) {
  // Before the library records where it is, there is no plug-in bundle, and no loaded image
  // exports the drag entry point.
  EXPECT_FALSE(PanelBundleContext::pluginBundle().has_value());
  EXPECT_EQ(PanelDragPayloadBridge::resolveEntryPoint(), nullptr);

  PanelBundleContext::adoptImage(ORVIN_PRODUCT_LIBRARY_IMAGE);
  const auto bundle = PanelBundleContext::pluginBundle();
  ASSERT_TRUE(bundle.has_value());
  EXPECT_EQ(PanelBundleContext::executableOf(*bundle), std::filesystem::path(ORVIN_PRODUCT_PLUGIN_IMAGE));
  EXPECT_EQ(PanelDragPayloadBridge::resolveEntryPoint(), nullptr) << "the plug-in is not loaded, and is not loaded now";
  EXPECT_EQ(::dlopen(ORVIN_PRODUCT_PLUGIN_IMAGE, RTLD_NOLOAD | RTLD_NOW), nullptr);

  void* plugin = ::dlopen(ORVIN_PRODUCT_PLUGIN_IMAGE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(plugin, nullptr) << ::dlerror();
  EXPECT_EQ(::dlsym(RTLD_DEFAULT, PanelDragPayloadBridge::kExportName), nullptr) << "a local image is not searched";
  ASSERT_NE(PanelDragPayloadBridge::resolvedEntryPoint(), nullptr);

  testsupport::TemporaryFolder folder("plugin-host-drop");
  const std::filesystem::path file = folder.path() / "take 1.wav";
  std::ofstream(file) << "audio";
  DropTargetWindow window;

  PanelDragMimeData plain(PanelAudioClip(PanelURL::fileURL(file.string()), "Take", 48000, 2, PanelStemFormat::stereo)
                              .validatedForDrag(),
                          PayloadFromThePlugin(5));
  EXPECT_TRUE(window.Drop(plain));
  EXPECT_THAT(window.Output(), HasSubstr("drop clip type 1 stemFormat 65538 sampleRate 48000 duration 2.0 unit 1 tempo "
                                         "0 file \"" + file.string() + "\" name \"Take\" instance 5\n"));

  PanelDragMimeData tempo(PanelTempoAudioClip(PanelURL::fileURL(file.string()), "Loop", 44100, 96.5, 8,
                                              PanelDurationUnit::beats, PanelStemFormat::mono),
                          PayloadFromThePlugin(0));
  EXPECT_TRUE(window.Drop(tempo));
  EXPECT_THAT(window.Output(), HasSubstr("drop clip type 2 stemFormat 1 sampleRate 44100 duration 8.0 unit 2 tempo "
                                         "96.5 file \"" + file.string() + "\" name \"Loop\" instance 0\n"));
}

TEST(PluginHostDropTarget, OnlyTheHostsClipTypeIsTakenAndADragWithoutDataIsRefused) {
  DropTargetWindow window;
  QMimeData text;
  text.setText("not a clip");
  EXPECT_FALSE(window.Drop(text));
  EXPECT_EQ(window.Output(), "");

  testsupport::TemporaryFolder folder("plugin-host-drop-none");
  PanelDragMimeData refused(PanelAudioClip(PanelURL::fileURL((folder.path() / "a.wav").string()), "A", 48000, 1,
                                           PanelStemFormat::mono),
                            [](const PanelDragClip&) { return std::optional<std::string>(); });
  window.Drop(refused);
  EXPECT_EQ(window.Output(), "drop refused: the drag gave no data for com.avid.custom-aax.dawproject\n");
}

}  // namespace
