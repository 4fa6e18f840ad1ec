// plugin-host open: opens the views of plug-in instances as a host does, each in a container item of
// one window, and says what each container shows (the panel, or the fallback view's text). One
// instance without a size fills its window (undocked); with a size, or with several instances, the
// panels are docked beside the host's own area. Steps then drive the window as a person would (the
// table OpenSteps() gives, which `plugin-host --help` prints): clicks, double and right clicks on an
// item named by its objectName, files dropped on one, a pick by visible text in an open pop-up, keys,
// waits (for a time, an item, or an item's text) and an idle
// measure (the host's own event loop alone, and the processor time the process spent meanwhile). With a screenshot path it writes every open
// window as PNG (the host's window at the path, each other window beside it as
// "<stem>-<title>.png") and quits; otherwise, with a display, the window stays open until it is
// closed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
  // The plug-in window's header strip above the panels.
  bool titleStrip = false;
  std::vector<std::string> steps;
  std::optional<std::filesystem::path> screenshot;
};

// One kind of step, "<name>:<argument>": what it takes and what it does, for people reading --help.
struct OpenStep {
  std::string_view name;
  std::string_view argument;
  std::string_view description;
};

// Every kind of step `open` runs, in the order --help lists them.
std::vector<OpenStep> OpenSteps();

// "342x765" as a size; nothing for anything else.
std::optional<QSize> ParsePanelSize(const std::string& text);

// Exit status 0 when every view was opened, every step ran (and the screenshots were written), 1
// when a screenshot could not be written, a step failed or a container stayed empty.
int RunOpenCommand(const std::filesystem::path& image, const OpenOptions& options);

}  // namespace standin
