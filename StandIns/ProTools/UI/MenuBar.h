// MenuBar: the workstation's menu bar as the stand-in publishes it: "AXMenuBar" → "AXMenuBarItem"s
// titled in order "Apple", "Pro Tools", "File", "Edit", "View", "Track", "Clip", "Event",
// "AudioSuite", "Options", "Setup", "Window", "Help" (French titles under the language switch) →
// one "AXMenu" each → "AXMenuItem"s with AXTitle, AXEnabled, AXMenuItemMarkChar ("✓" when ticked)
// and, for a submenu, one "AXMenu" child.
//
// The helper walks titles and presses items with AXPress without opening menus; the stand-in acts
// on a press as if the user chose the item. The items that do something now:
//   "View" > "Track Number"                       toggles the Track Number view (✓ when on)
//   "View" > "Edit Window Views" > "I/O"          toggles the I/O view (✓ when on)
//   "Track" > "Scroll to Track…"                  opens the Scroll To Track dialog after its delay
//   "Track" > "Delete"                            deletes the selected tracks, after a confirmation
//                                                 when one holds clips; disabled with none selected
//   "Edit" > "Select All"                         every track, and the timeline to the last clip's end
//   "Window" > "Color Palette"                    opens or closes the Color Palette after its delay
//   "Window" > "Edit"                             brings the Edit window to the front
//   "Setup" > "I/O…"                              opens the I/O Setup window after its delay
//   "Edit" > "Strip Silence"                      opens or closes the Strip Silence window after its delay
//   "Track" > "Duplicate…"                        opens the Duplicate Tracks dialog after its delay
//   "Track" > "Change Track Width" > "Mono"/"Stereo"  converts the selected audio tracks after a confirmation
// The other items are there for realism and take the press without effect. A disabled item, or one
// a switch refuses, answers cannotComplete; a switch can also remove an item or make it inert.
// A switch can show an item in its other spelling ("I/O..." for "I/O…"), which the helper tries
// second. Later work adds its items here ("File" > "Bounce Mix…", …).
#pragma once

#include <string>
#include <vector>

#include "Platform/Accessibility/AxError.h"
#include "StandIns/ProTools/UI/ElementTree.h"

namespace standin::ui {

class UiModel;

class MenuBar {
 public:
  MenuBar() = delete;

  struct Item {
    std::string title;
    std::vector<Item> submenu;
  };

  // The check mark of a ticked item.
  static constexpr std::string_view kCheckMark = "\u2713";
  // The separator of menu paths in switches and records: "Track > Delete".
  static constexpr std::string_view kPathSeparator = " > ";

  // The menus in English, top-level items first.
  static const std::vector<Item>& menus();
  // The top-level titles for `language` ("en" or "fr").
  static std::vector<std::string> topLevelTitles(const std::string& language);

  // Adds the menu bar under the application element; returns its id.
  static std::string build(ElementTree::Builder& builder, const std::string& app, UiModel& model);
  // What pressing the item at `path` (English titles) does.
  static platform::ax::AxError press(UiModel& model, const std::vector<std::string>& path);

  static std::string joined(const std::vector<std::string>& path);
};

}  // namespace standin::ui
