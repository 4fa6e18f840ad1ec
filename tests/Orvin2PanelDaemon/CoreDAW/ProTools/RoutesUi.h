// RoutesUi: the workstation windows that route discovery and routing work in, built over an
// AutomationHarness as the workstation shows them: the Edit window's track strips with their
// "Audio IO" pop-ups, and the I/O Setup window with its tabs and grid.
#pragma once

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"

namespace orvin2::testsupport {

class RoutesUi {
 public:
  using Element = platform::ax::Element;
  // One I/O Setup row: the path's name and the mapping its second menu button shows.
  using IORow = std::pair<std::string, std::string>;

  struct Strip {
    Element group;
    std::optional<Element> input;
    std::optional<Element> output;
  };

  explicit RoutesUi(AutomationHarness& h) : h_(h) {
    editWindow = h.ui.addWindow("Edit: Routes", "AXStandardWindow", {0, 0, 1200, 900});
    trackArea_ = h.ui.addElement(h.ui.addElement(editWindow, "AXGroup", "Tracks"), "AXScrollArea");
    ioView = h.ui.addMenuItem({"View", "Edit Window Views", "I/O"}, [this] {
      ++ioViewPresses;
      return platform::ax::AxError::success;
    });
    h.ui.setMark(ioView, true);
    ioMenu = h.ui.addMenuItem({"Setup", "I/O\u2026"}, [this] {
      ++ioSetupPresses;
      if (onMenuPress) onMenuPress();
      if (!ioSetupWindow) openIOSetup();
      return platform::ax::AxError::success;
    });
  }

  // A strip titled `title` with the given pop-up values (an absent one is not shown); without
  // either, no "Audio IO" section.
  Strip addStrip(const std::string& title, std::optional<std::string> input, std::optional<std::string> output) {
    const double y = 150 + 70.0 * static_cast<double>(strips_++);
    Strip strip{h_.ui.addElement(trackArea_, "AXGroup", title), std::nullopt, std::nullopt};
    h_.ui.setFrame(strip.group, {0, y, 1200, 68});
    if (!input && !output) return strip;
    const Element io = h_.ui.addElement(strip.group, "AXGroup", "Audio IO");
    const auto popUp = [&](const std::string& value, double dy) {
      const Element element = h_.ui.addElement(io, "AXPopUpButton");
      h_.ui.setString(element, "AXValue", value);
      h_.ui.setFrame(element, {142, y + dy, 96, 16});
      return element;
    };
    if (input) strip.input = popUp(*input, 4);
    if (output) strip.output = popUp(*output, 22);
    return strip;
  }

  // --- I/O Setup --------------------------------------------------------------------------------
  std::map<std::string, std::vector<IORow>> tabRows = {{"Output", {}}, {"Bus", {}}};
  // Called inside the menu item's press, on the pressing thread.
  std::function<void()> onMenuPress;
  // Called inside a tab's press, before the tab switches (a test makes the workstation slow here).
  std::function<void(const std::string& tab)> onTabPress;
  // Whether OK, Cancel and the closing keys close the window.
  bool closable = true;

  void openIOSetup() {
    ++windowsOpened;
    if (ioSetupWindow) overlappingOpens = true;
    const Element window = h_.ui.addWindow("I/O Setup", "AXStandardWindow", {200, 200, 800, 500});
    ioSetupWindow = window;
    for (const std::string title : {"Input", "Output", "Bus", "Insert", "H/W Insert/Delay"}) {
      const Element tab = h_.ui.addElement(window, "AXRadioButton", title);
      h_.tree.setAttribute(tab, "AXValue", platform::ax::Value::fromNumber(title == "Input" ? 1 : 0));
      h_.tree.setAction(tab, "AXPress", [this, window, title] {
        if (onTabPress) onTabPress(title);
        if (!h_.tree.contains(window)) return platform::ax::AxError::invalidElement;
        selectTab(window, title);
        return platform::ax::AxError::success;
      });
    }
    table_ = h_.ui.addElement(h_.ui.addElement(window, "AXScrollArea"), "AXTable");
    h_.tree.setAttribute(*table_, "AXRows", platform::ax::Value::fromElements({}));
    const Element ok = h_.ui.addButton(window, "OK", [this] { return closeIfClosable(); });
    h_.ui.addButton(window, "Cancel", [this] { return closeIfClosable(); });
    h_.tree.setAttribute(window, "AXDefaultButton", platform::ax::Value::fromElement(ok));
    h_.ui.setFocusedWindow(window);
  }

  platform::ax::AxError closeIfClosable() {
    if (!closable) return platform::ax::AxError::success;  // pressed, but the window stays
    closeIOSetup();
    return platform::ax::AxError::success;
  }

  void closeIOSetup() {
    if (!ioSetupWindow) return;
    h_.ui.closeWindow(*ioSetupWindow);
    ioSetupWindow.reset();
    h_.ui.setFocusedWindow(editWindow);
  }

  AutomationHarness& harness() { return h_; }
  // The Edit window's "AXScrollArea" holding the strips.
  const Element& trackArea() const { return trackArea_; }

  Element editWindow;
  Element ioView;
  Element ioMenu;
  std::optional<Element> ioSetupWindow;
  std::atomic<int> ioViewPresses{0};
  std::atomic<int> ioSetupPresses{0};
  std::atomic<int> windowsOpened{0};
  std::atomic<bool> overlappingOpens{false};

 private:
  void selectTab(const Element& window, const std::string& title) {
    const platform::ax::Result<platform::ax::Value> children = h_.tree.copy(window, "AXChildren");
    if (!children) return;  // the window stopped answering
    for (const Element& child : children->asElements().value_or(std::vector<Element>{})) {
      if (h_.tree.copy(child, "AXRole")->asString() != "AXRadioButton") continue;
      const bool selected = h_.tree.copy(child, "AXTitle")->asString() == title;
      h_.tree.setAttribute(child, "AXValue", platform::ax::Value::fromNumber(selected ? 1 : 0));
    }
    h_.tree.removeChildren(*table_);
    std::vector<Element> rows;
    for (const auto& [name, mapping] : tabRows[title]) {
      const Element row = h_.ui.addElement(*table_, "AXRow");
      h_.ui.addElement(row, "AXStaticText", name + " Active.");
      h_.ui.addElement(row, "AXMenuButton", "Stereo");
      h_.ui.addElement(row, "AXMenuButton", mapping);
      rows.push_back(row);
    }
    h_.tree.setAttribute(*table_, "AXRows", platform::ax::Value::fromElements(std::move(rows)));
  }

  AutomationHarness& h_;
  Element trackArea_;
  std::optional<Element> table_;
  int strips_ = 0;
};

}  // namespace orvin2::testsupport
