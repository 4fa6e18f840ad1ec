// PanelBundleContext: where the panel library sits, and so which plug-in bundle it belongs to. Every
// export call that proceeds records the library's image; the drag payload bridge reads the plug-in
// bundle from it to find the plug-in's image (Contents/<arch>-linux/<executable>.so).
//
// Process-wide, behind its own lock: any thread may read it. Before any export call there is no
// plug-in bundle.
#pragma once

#include <filesystem>
#include <optional>

#include "Platform/Bundle/Bundle.h"

namespace varda::panelkit::PanelBundleContext {

// The file of the loaded image that holds `address`, or none.
std::optional<std::filesystem::path> imageContaining(const void* address);
// Records the image holding `address` as the library's; an unknown address changes nothing.
void adopt(const void* address);
// Records `image` directly (what adopt() does once the image is known).
void adoptImage(const std::filesystem::path& image);
// The nearest enclosing folder named "*.aaxplugin" (case-sensitive) above `image`, or none.
std::optional<std::filesystem::path> pluginBundleFolder(const std::filesystem::path& image);
// The plug-in bundle of the recorded image, or none.
std::optional<platform::Bundle> pluginBundle();
// The plug-in's image in `bundle`: Contents/<arch>-linux/<CFBundleExecutable>.so; none when the
// bundle names no executable.
std::optional<std::filesystem::path> executableOf(const platform::Bundle& bundle);

}  // namespace varda::panelkit::PanelBundleContext
