// The walk from the panel library's image up to its plug-in bundle.
#include <gtest/gtest.h>

#include <optional>

#include "VardaAAXPanelKit/AAXPanelHost/PanelBundleContext.h"

namespace {

using varda::panelkit::PanelBundleContext::pluginBundleFolder;

TEST(PanelBundleContext, TheLibrarysPluginBundleIsTheNearestAaxpluginFolderAboveIt) {
  const struct {
    const char* image;
    std::optional<std::filesystem::path> expected;
  } cases[] = {
      {"/Plug-Ins/Orvin Panel.aaxplugin/Contents/Frameworks/libOrvin2PanelUI.so",
       std::filesystem::path("/Plug-Ins/Orvin Panel.aaxplugin")},
      {"/a.aaxplugin/b.aaxplugin/Contents/lib.so", std::filesystem::path("/a.aaxplugin/b.aaxplugin")},
      {"/usr/lib/libOrvin2PanelUI.so", std::nullopt},
      {"/Plug-Ins/Orvin Panel.AAXPlugin/Contents/Frameworks/libOrvin2PanelUI.so", std::nullopt},
      {"libOrvin2PanelUI.so", std::nullopt},
  };
  for (const auto& row : cases) EXPECT_EQ(pluginBundleFolder(row.image), row.expected) << row.image;
}

}  // namespace
