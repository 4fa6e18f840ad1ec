// plugin-host open: opens the views of plug-in instances as a host does, each in a container item of
// one window, and says what each container shows (the panel, or the fallback view's text). With a
// screenshot path it writes the window's image as PNG and quits; otherwise, with a display, the
// window stays open until it is closed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <QGuiApplication>

namespace standin {

// The host program's application object (after PreparePanelHostPlatform), made once per run.
std::unique_ptr<QGuiApplication> MakePanelHostApplication();

// Exit status 0 when every view was opened (and the screenshot written), 1 when the screenshot
// could not be written or a container stayed empty.
int RunOpenCommand(const std::filesystem::path& image, const std::vector<std::uint32_t>& instances,
                   const std::optional<std::filesystem::path>& screenshot);

}  // namespace standin
