// ProToolsMoveToMenu: works the "Move to" submenu of a track's name menu with keys, for the group
// move gesture (ProToolsGroupMoveGesture).
//
// Two halves. Resolution and walk: which entry of an open submenu is the wanted one
// (menuEntryIndex, pure; destination over the submenu's usable items), where the keyboard highlight
// is (highlightedIndex), and walking it there with the arrow keys, reading it back and correcting at
// most twice (walk). Driving: the leader's track name control once it stays in place
// (settledTrackMenuControl), and the menu the gesture asked for, from "Move to" to a committed
// entry (driveMenuUnguarded).
//
// An entry matches the wanted name when they are equal after trimming, else equal ignoring case,
// else when exactly one entry ends with the name (ignoring case) after a character that is neither
// a letter nor a digit ("1 Drums", "• Drums"). A folder's name is never typed into the menu: only
// "Top" is typed when it cannot be read, since a typed name could land on another entry.
//
// Keys go to the system's input stream, that is to whatever application is in front, so the front
// is checked before each burst ("move", Right, a typed entry, each arrow round, Return, Escape); a
// drive that finds another application in front sends nothing more, logs, and reports false.
//
// Nothing throws; unreadable attributes count as absent. Pauses go through the automator's Sleeper;
// a stopped token ends a pause at once and the gesture goes on to its own end. The driving runs
// under the caller's hold of the workstation gate ("unguarded": it takes none itself). A plain value
// over collaborators that must outlive it; one gesture at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "Platform/Accessibility/Geometry.h"

namespace orvin2 {

class ProToolsMoveToMenu {
 public:
  static constexpr std::string_view kMoveToTitle = "Move to";
  static constexpr std::string_view kTopEntry = "Top";
  static constexpr std::string_view kTypeAhead = "move";

  static constexpr int kControlLookups = 10;
  static constexpr int kControlLookupPauseMs = 80;
  static constexpr int kSettleReadings = 26;
  static constexpr int kSettlePauseMs = 40;
  static constexpr int kStableReadings = 3;
  static constexpr int kKeyPauseMs = 80;
  static constexpr int kChildWindowLooks = 50;
  static constexpr int kChildWindowPauseMs = 40;
  static constexpr int kWalkRounds = 3;
  static constexpr int kMenuInventoryDepth = 1;
  static constexpr std::size_t kMenuInventoryEntries = 60;
  static constexpr int kSubmenuInventoryDepth = 2;
  static constexpr std::size_t kSubmenuInventoryEntries = 80;

  // The wanted entry's place among the submenu's usable items.
  struct Destination {
    // Into `entries`, from 0.
    std::size_t index = 0;
    // The labels of the submenu's usable items (direct "AXMenuItem" children, not disabled,
    // labelled), in order.
    std::vector<std::string> entries;
    friend bool operator==(const Destination&, const Destination&) = default;
  };

  // How a walk ended.
  enum class WalkOutcome {
    // The highlight is on the entry, or is taken to be (unreadable highlight: committed on count).
    onEntry,
    // Three walks left it elsewhere.
    missed,
    // Another application took the front before a round; nothing more was sent.
    lostFront,
  };

  // The collaborators must outlive this value.
  ProToolsMoveToMenu(DAWWindowOps& windowOps, AXUIAutomator& automator);

  // --- Resolution (pure and reads) -----------------------------------------------------------------

  // The index of the entry that `wanted` names (see the top of this file), or nothing.
  static std::optional<std::size_t> menuEntryIndex(std::string_view wanted, const std::vector<std::string>& entries);
  // The labels of the submenu's usable items, in "AXChildren" order.
  static std::vector<std::string> usableEntries(const AXUIElement& submenu);
  // The wanted entry among the submenu's usable items; nothing when it resolves to none.
  static std::optional<Destination> destination(std::string_view wanted, const AXUIElement& submenu);
  // The index in `entries` of the submenu's highlighted item (first of "AXSelectedChildren"),
  // matched exactly, else ignoring case; nothing when unreadable, unlabelled or not listed.
  static std::optional<std::size_t> highlightedIndex(const AXUIElement& submenu, const std::vector<std::string>& entries);
  // The arrow presses of one round: positive Down, negative Up. With `shortestWay` (round 0 after a
  // readable start) the shorter way round a menu of `count` entries, a tie going down; otherwise the
  // plain difference.
  static long walkSteps(std::size_t destination, std::size_t current, std::size_t count, bool shortestWay);

  // --- Keys ---------------------------------------------------------------------------------------------

  // Walks the highlight onto the destination: at most three rounds of arrows (80 ms after each),
  // reading the highlight back after each; one round on count when the start is unreadable. Its
  // log lines begin with `logPrefix`, the calling driver's (ProToolsPopUpMenus' prefixes).
  WalkOutcome walk(const Destination& destination, const AXUIElement& submenu, std::string_view entry,
                   std::string_view logPrefix, std::stop_token stop = {}) const;

  // --- Driving -----------------------------------------------------------------------------------------

  // The leader's track name control (the first candidate strip's) once three successive position
  // readings 40 ms apart agree, or after 26 readings; nothing after 10 lookups 80 ms apart.
  std::optional<AXUIElement> settledTrackMenuControl(std::string_view track, std::stop_token stop = {}) const;

  // The item's first "AXWindow" child (a submenu published under its item); nothing after 50 looks
  // 40 ms apart.
  std::optional<AXUIElement> awaitChildWindow(const AXUIElement& item, std::stop_token stop = {}) const;

  // Takes the track menu the caller asked for (a new pop-up covering `near`, not in `baseline`),
  // opens "Move to", resolves and walks to `entry` and commits it with Return. True when Return was
  // sent; false when nothing was committed. Menus it leaves open are the caller's to close.
  bool driveMenuUnguarded(const AXUIElement& app, platform::ax::Point near, std::string_view entry,
                          const std::vector<AXUIElement>& baseline, std::string_view leader,
                          std::stop_token stop = {}) const;

 private:
  // Whether a workstation is in front for the next burst of keys; logs what is held back otherwise,
  // after `logPrefix`.
  bool frontFor(std::string_view burst, std::string_view entry, std::string_view logPrefix) const;
  bool commit(const AXUIElement& app, const std::vector<AXUIElement>& baseline, std::string_view entry,
              std::stop_token stop) const;
  void cancel(const AXUIElement& app, const std::vector<AXUIElement>& baseline, std::string_view entry,
              std::stop_token stop) const;
  bool typeTop(const AXUIElement& app, const std::vector<AXUIElement>& baseline, std::string_view entry,
               std::stop_token stop) const;

  DAWWindowOps* windowOps_;
  AXUIAutomator* automator_;
};

}  // namespace orvin2
