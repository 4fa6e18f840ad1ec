// ProToolsPopUpMenus: the workstation's pop-up menu windows, as the drivers that work a track's
// context menu with keys see them: the track order's "Move to" gesture and the track preset recall.
//
// The workstation shows a track's context menu, and each submenu it opens as a window of its own,
// as a small window of the application whose subrole is "AXDialog" and whose title is empty,
// absent, not a text or unreadable; a titled "AXDialog" is a dialog, never a pop-up. A gesture
// takes the pop-ups already open before it asks for a menu (its baseline, popUpWindows) and every
// operation here ignores the windows equal to one of them (element identity, not title or place):
// menus open before the gesture are never taken for its own nor counted as left open by it.
//
// Both drivers use these same operations; only the prefix of closePopUpWindows' two error lines
// differs ("reorder: ", "trackPreset: "), given by the caller.
//
// Contracts. Nothing throws and nothing is kept between calls: every call reads the live tree, and
// unreadable attributes count as absent (an unreadable window list gives no pop-ups, an unreadable
// subrole excludes a window, an unreadable title makes it untitled, an unreadable frame excludes it
// from a covering match). The waits poll a fixed number of times on the automator's Sleeper; a
// stopped token ends a pause at once but not the poll (the looks go on to their count). Only the
// item walk stops descending once `stop` is requested. Escape is pressed only while a workstation
// is the frontmost application, checked again before every press.
//
// The operations are steps of their caller's gesture sequence and take no workstation gate. Any
// thread may call (the automator's parts are thread-safe).
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Platform/Accessibility/Geometry.h"

namespace orvin2 {

class ProToolsPopUpMenus {
 public:
  // Log prefixes of the two drivers.
  static constexpr std::string_view kReorderLogPrefix = "reorder: ";
  static constexpr std::string_view kTrackPresetLogPrefix = "trackPreset: ";

  // A new menu: 62 scans 40 ms apart (61 pauses); a covering window's frame grown by 4 points.
  static constexpr int kAppearScans = 62;
  static constexpr int kScanIntervalMs = 40;
  static constexpr double kCoveringMargin = 4;
  // Item search depth below the starting element.
  static constexpr int kItemDepth = 4;
  // Menus gone: 26 looks 40 ms apart.
  static constexpr int kCloseLooks = 26;
  static constexpr int kCloseIntervalMs = 40;
  // Leftovers: at most 3 Escapes, 200 ms after each.
  static constexpr int kMaxEscapes = 3;
  static constexpr int kEscapeSettleMs = 200;

  // The error line of closePopUpWindows, after the caller's prefix, when another application holds
  // the front; the other names the windows left: "<n> menu window(s) would not close — [<list>]".
  static constexpr std::string_view kLostFocusMessage =
      "Pro Tools lost focus with a menu open — not pressing Escape into another app";

  ProToolsPopUpMenus() = delete;

  // Whether `window` is a pop-up window: subrole "AXDialog" and no title (see the top of this file).
  static bool isPopUpWindow(const AXUIElement& window);

  // The element's label: "AXTitle" when it reads as text (an empty one counts), else "AXValue" when
  // it reads as text, else "".
  static std::string label(const AXUIElement& element);

  // The application's pop-up windows, in "AXWindows" order; empty when the list cannot be read.
  static std::vector<AXUIElement> popUpWindows(AXUIAutomator& automator, const AXUIElement& app);

  // The first pop-up window not in `baseline` ("AXWindows" order); with `covering`, the first whose
  // frame grown by 4 points on every side contains the point. Nothing after 62 scans.
  static std::optional<AXUIElement> awaitPopUpWindow(AXUIAutomator& automator, const AXUIElement& app,
                                                     const std::vector<AXUIElement>& baseline,
                                                     std::optional<platform::ax::Point> covering,
                                                     std::stop_token stop = {});

  // The element titled `title` within 4 levels of `root` (itself included), among elements with a
  // non-empty label and a readable position and size, depth first: the first whose label equals
  // the title, else the first that begins with it, else the first that contains it ignoring case.
  static std::optional<AXUIElement> item(const AXUIElement& root, std::string_view title, std::stop_token stop = {});

  // True as soon as no pop-up window outside `baseline` is open; false when one still is after 26
  // looks.
  static bool awaitPopUpWindowsClosed(AXUIAutomator& automator, const AXUIElement& app,
                                      const std::vector<AXUIElement>& baseline, std::stop_token stop = {});

  // Closes the pop-up windows outside `baseline` with at most three Escapes (HID, 200 ms after
  // each), each pressed only while a workstation is frontmost. Logs at error level, after
  // `logPrefix`, kLostFocusMessage when the front belongs to another application, and the windows
  // left when some remain. Logs nothing when none was open or all closed.
  static void closePopUpWindows(AXUIAutomator& automator, const AXUIElement& app,
                                const std::vector<AXUIElement>& baseline, std::string_view logPrefix,
                                std::stop_token stop = {});

  // The windows of `windows` not equal to an element of `baseline`, in order.
  static std::vector<AXUIElement> outside(const std::vector<AXUIElement>& windows,
                                          const std::vector<AXUIElement>& baseline);

  // Sleeps on the automator's clock; a stopped token ends the pause at once without throwing.
  static void pause(AXUIAutomator& automator, int milliseconds, std::stop_token stop);
};

}  // namespace orvin2
