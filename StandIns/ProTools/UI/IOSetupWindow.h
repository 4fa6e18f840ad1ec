// IOSetupWindow: the workstation's "I/O Setup" window, opened by "Setup" > "I/O…" after its delay,
// where route discovery reads the session's output paths and buses.
//
// Its first five direct children are the tabs, "AXRadioButton"s titled "Input", "Output", "Bus",
// "Insert" and "H/W Insert/Delay" (AXValue 1 for the selected tab, 0 for the others; AXPress selects
// one, after the tab delay, and puts its rows in the table). Then one "AXTable" whose AXRows are the
// tab's paths from the session's I/O configuration, each an "AXRow" holding an "AXStaticText" name
// cell titled "<name> Active." (or " Inactive."), an "AXMenuButton" titled with the path's format
// ("Stereo", "Mono") and one titled with its mapping (hardware channels such as "A 1-2"; a bus's
// output path, or "path n/a"). "OK" (AXDefaultButton), "Cancel" (AXCancelButton) and the close
// button close it, as do Escape, Command-. and Command-W; a switch names the means that work.
//
// It is "AXStandardWindow" by default (a switch makes it "AXDialog") and, whatever its subrole, the
// key window while it is open. Its height is the user's (the ioSetupHeight switch, kMinimumHeight …
// kMaximumHeight, default kFrame.height): the table sits in an "AXScrollArea" that shows as many
// rows as fit, from the first visible row down; the area's AXVerticalScrollBar, an "AXScrollBar"
// whose AXValue (0 at the top … 1 at the bottom) is settable, scrolls it by whole rows, as dragging
// the scroller does. Rows out of sight keep existing (AXRows lists every row, AXVisibleRows those in
// sight) with frames outside the area, and take no clicks. Switches also make it late or absent, a
// tab deaf, unselectable or stuck on the previous tab's rows, the tabs stateless, the rows arrive
// one by one or never settle, and the Output tab empty (UiSwitches).
//
// Not thread-safe: see UiWindow.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "StandIns/ProTools/SessionDocument.h"
#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

struct UiSwitches;

class IOSetupWindow final : public UiWindow {
 public:
  static constexpr std::string_view kTitle = "I/O Setup";
  // The window at its default height.
  static constexpr Frame kFrame{200, 100, 900, 560};
  // The shortest the user can make it: the tabs, two rows of the list and the buttons.
  static constexpr double kMinimumHeight = 170;
  // The tallest: down to the bottom of the screen.
  static constexpr double kMaximumHeight = 800;
  static constexpr std::array<std::string_view, 5> kTabs{"Input", "Output", "Bus", "Insert", "H/W Insert/Delay"};
  // How often a never-settling table changes its row count.
  static constexpr std::int64_t kUnsettledIntervalMs = 100;

  // What "Setup" > "I/O…" does: opens the window after its delay (or raises it when it is up).
  static platform::ax::AxError menuPressed(UiModel& model);
  // Opens the window now; returns its instance.
  static int openNow(UiModel& model);

  // Its height follows the switches, as the user resizes it.
  IOSetupWindow(std::string subrole, const UiSwitches& switches);

  std::string title(const UiModel&) const override { return std::string(kTitle); }
  std::optional<std::string> subrole() const override { return subrole_; }
  Frame frame() const override;
  bool isModal() const override { return subrole_ == "AXDialog"; }
  bool takesKeyboard() const override { return true; }

  std::optional<std::string> key(UiModel& model, const KeyPress& press) override;
  platform::ax::AxError closeButtonPressed(UiModel& model) override;

  // The tab shown as selected and the tab whose rows the table holds.
  const std::string& selectedTab() const { return selectedTab_; }
  const std::string& rowsTab() const { return rowsTab_; }

  // The paths the tab `tab` lists in `session` (none for the insert tabs).
  static std::vector<StandInIOPath> paths(const SessionDocument& session, const std::string& tab, bool emptyOutputs);
  // A row's name cell: "Out 1-2 Active." or "Out 1-2 Inactive.".
  static std::string rowTitle(const StandInIOPath& path);

 protected:
  void buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) override;
  void describe(UiElement& window, ElementTree::Builder& builder) const override;

 private:
  platform::ax::AxError pressTab(UiModel& model, const std::string& tab);
  void showRows(UiModel& model, const std::string& tab);
  // Closes by `means` ("ok", "cancel", "closeButton", "escape", "commandPeriod", "commandW") when
  // the switches let it work; whether it did.
  bool closeBy(UiModel& model, const std::string& means);
  void keepUnsettled(UiModel& model);
  // The list's scroll bar at `list`'s right edge, scrolled to `firstRow` of the first rows it can
  // show (0 … `lastFirstRow`).
  UiElement scrollBar(Frame list, std::size_t firstRow, std::size_t lastFirstRow) const;

  std::string subrole_;
  const UiSwitches& switches_;
  // The list's scroll position: the index of the first visible row (back at the top on every tab).
  std::size_t firstVisibleRow_ = 0;
  std::string selectedTab_ = "Output";
  std::string rowsTab_ = "Output";
  // Rows shown so far while they arrive one by one; none: all of them.
  std::optional<std::size_t> arrived_;
  // Moves on with every change of the table's rows, so stale arrivals do nothing.
  std::uint64_t rowsGeneration_ = 0;
  bool unsettledShort_ = false;
  bool closing_ = false;
};

}  // namespace standin::ui
