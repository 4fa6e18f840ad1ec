// plugin-host open: opens the views of plug-in instances as a host does, each in a container item of
// one window, and says what each container shows (the panel, or the fallback view's text). One
// instance without a size fills its window (undocked); with a size, or with several instances, the
// panels are docked beside the host's own area. Steps then drive the window as a person would:
// "click:<objectName>" clicks the middle of the first visible item of that name in any open window,
// "key:<keys>" types a key sequence ("Escape", "Ctrl+,") into the focused window, "wait:<ms>" lets
// the event loop run, "wait-for:<objectName>" lets it run until an item of that name shows in any
// open window (a step that fails after 30 seconds), "wait-for-text:<objectName>=<text>" until such an
// item shows exactly that text, "idle:<ms>" runs the host's own event loop alone for that long (a
// wait processes events in a polling loop of its own, so it costs processor time an idle host does
// not) and prints "idle <ms> ms: cpu <ms> ms", the processor time the whole process spent meanwhile.
// With a screenshot path it writes every open window as PNG (the host's window
// at the path, each other window beside it as "<stem>-<title>.png") and quits; otherwise, with a
// display, the window stays open until it is closed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QSize>

namespace standin {

// The host program's application object (after PreparePanelHostPlatform), made once per run.
std::unique_ptr<QGuiApplication> MakePanelHostApplication();

struct OpenOptions {
  std::vector<std::uint32_t> instances{1};
  // Each panel's size, docked; absent: the size the plug-in asks for.
  std::optional<QSize> size;
  std::vector<std::string> steps;
  std::optional<std::filesystem::path> screenshot;
};

// "342x765" as a size; nothing for anything else.
std::optional<QSize> ParsePanelSize(const std::string& text);

// Exit status 0 when every view was opened, every step ran (and the screenshots were written), 1
// when a screenshot could not be written, a step failed or a container stayed empty.
int RunOpenCommand(const std::filesystem::path& image, const OpenOptions& options);

}  // namespace standin
