// ProToolsRouting: sets the output of a group of tracks through the workstation's output pop-up,
// the way a user does it, because the scripting interface has no command for it.
//
// With every track of the group selected, it Shift+Option-clicks the first track's output pop-up
// (so the choice applies to every selected track), steps through the pop-up menu into the "Search
// Outputs" window, types the route name, picks the entry of that route and reads every track's
// pop-up back. Each step waits, bounded, for the state the next one needs (the menu open, its
// highlight moved, the window shown, its field focused and showing the text, the strips showing the
// route). The whole gesture is tried up to five times, 400 ms apart; an entry missing from the
// Search Outputs window twice ends the call at once.
//
// The Edit window may be too short to show all of a strip (a small screen): every click goes to the
// part of the pop-up the window shows (VisiblePart), read again just before it. When none of it
// shows, the track is scrolled into view once more through Scroll To Track and the pop-up read
// anew; when it still does not show, the call ends at once with an error naming the track, having
// clicked nothing. Reading the pop-ups' values needs no scrolling.
//
// Names are matched without looseness: a pop-up or an entry shows the route when its text equals
// the route exactly, or, failing that, when the two are equal ignoring letter case and the
// workstation's trailing " <" / " >" marker, under canonical equivalence (a composed and a
// decomposed "Ä" are the same text; "Bus Ä" and "Bus Ö" never are). No text matches by containing
// another ("Bus 1" never picks "Bus 1-2" or "Main Bus 1"). Only characters up to U+007F are typed
// into the search field (a filter there, never the choice); the entry is chosen by the full name.
//
// A route name that the workstation cannot show (empty, with control characters, or longer than
// kMaxRouteNameLength characters) is refused before anything in the workstation is touched.
//
// The whole call is one gesture sequence: it holds the helper's workstation gate (when given)
// from the first Edit-window step to the last read-back, and the window operations it calls run
// under that hold (the rule is in WorkstationGate.h). One instance per helper, built by the
// composition root; the class does not guard against two overlapping calls of its own, the gate
// does.
#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWRouting.h"
#include "Platform/Accessibility/Geometry.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"

namespace orvin2 {

class AXUIAutomator;
class DAWWindowOps;

class ProToolsRouting final : public DAWRouting {
 public:
  static constexpr int kMaxRetries = 5;
  static constexpr std::size_t kMaxRouteNameLength = 256;
  static constexpr std::string_view kSearchOutputsTitle = "Search Outputs";
  static constexpr std::string_view kScrollToTrackTitle = "Scroll To Track";

  // How a pop-up text compares with the requested route.
  enum class RouteValueMatch { exact, canonical, none };

  // What verifyRoute found: how well every track matched, and the tracks that do not show the
  // route (in the group's order).
  struct Verification {
    RouteValueMatch match = RouteValueMatch::none;
    std::vector<std::string> notRouted;
  };

  struct Dependencies {
    AXUIAutomator& automator;
    DAWWindowOps& windowOps;
    // Selects exactly the named tracks through the scripting interface; empty: the selection step
    // is skipped. May throw; a failure is logged and the gesture goes on.
    std::function<void(const std::vector<std::string>&)> selectTracks;
    // The helper's workstation gate; none in tests that drive nothing else.
    WorkstationGate* workstationGate = nullptr;
  };

  explicit ProToolsRouting(Dependencies dependencies);

  void setRoute(const std::vector<std::string>& trackNames, std::string_view routeName,
                std::stop_token stop = {}) override;

  // --- The rules, pure ------------------------------------------------------------------------
  // Trimmed of spaces and tabs, without one trailing " <" or " >", in composed form (NFC).
  static std::string canonicalRouteValue(std::string_view value);
  static RouteValueMatch routeValueMatches(const std::optional<std::string>& current, std::string_view requested);
  // The characters up to U+007F, in order.
  static std::string sanitizeToASCII(std::string_view text);
  // The entry of `entryTitles` ("<name> (Output)", "<name> (Bus)") whose name is `rawRoute`
  // exactly, else the first whose name equals it ignoring letter case (canonical equivalence
  // counting).
  static std::optional<std::size_t> routeEntryIndex(const std::vector<std::string>& entryTitles, std::string_view rawRoute);
  // Why `routeName` cannot be routed to, or nothing when it can.
  static std::optional<std::string> routeNameProblem(std::string_view routeName);

  // Whether nothing of a routing gesture is left in the workstation's way: no pop-up menu open, no
  // "Search Outputs" window, no busy window. True when the workstation is not running.
  static bool interfaceAtRest(AXUIAutomator& automator);

  // Reads every track's output pop-up.
  Verification verifyRoute(std::string_view route, const std::vector<std::string>& trackNames, std::stop_token stop);

 private:
  void selectGroup(const std::vector<std::string>& trackNames);
  void applyRouting(platform::ax::Point fallbackPoint, const std::string& typedRoute, const std::string& rawRoute,
                    const std::vector<std::string>& trackNames, std::stop_token stop);
  void prepareAttempt();
  // Where to click `popUp`, the output pop-up of `track`: the centre of its visible part, after
  // scrolling to the track again when none of it shows; throws CoreError naming the track when it
  // still does not show. Nothing when its frame is unreadable.
  std::optional<platform::ax::Point> pointInView(const std::string& track, const AXUIElement& popUp,
                                                 std::stop_token stop);
  bool routingMenuIsOpen(platform::ax::Point near);
  // The open pop-up menu: an "AXMenu" application child (the menu bar excepted), or one within a
  // few levels of one.
  static std::optional<AXUIElement> openMenu(const AXUIElement& app);
  // The index among its menu items of the open menu's highlighted item.
  std::optional<std::size_t> highlightedMenuItem();
  // Whether the "Search Outputs" window's search field has the keyboard (no text given) or shows
  // `text`.
  bool searchFieldShows(std::optional<std::string_view> text);
  bool performRouteSelection(const std::string& rawRoute, std::stop_token stop);
  std::string frontWindowTitle();
  std::string windowInventory();
  void pause(int milliseconds) const;

  AXUIAutomator& automator_;
  DAWWindowOps& windowOps_;
  std::function<void(const std::vector<std::string>&)> selectTracks_;
  WorkstationGate* workstationGate_;
};

}  // namespace orvin2
