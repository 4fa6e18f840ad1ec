// TrackMenuSwitches: the fault and variant switches of the track name context menu ("Move to",
// "Recall Track Preset"), set as one member of the interface's switches ("trackMenu", see
// UiSwitches):
//
//   "trackMenu": {
//     "opensBy": "both",              // how the menu opens: "both" (AXShowMenu and a right click),
//                                     // "rightClick" (AXShowMenu opens nothing), "never"
//     "submenuAsWindow": false,       // submenus are windows of their own (listed in AXWindows)
//                                     // instead of child windows of their item
//     "menuAway": false,              // the menu opens 10 points right of and below the control's
//                                     // centre instead of 2 points above and left of it
//     "topLevelFoldersOnly": false,   // "Move to" lists only the folders at the top level
//     "entryPrefix": "none",          // "Move to" entries read "<n> <name>" ("number") or
//                                     // "• <name>" ("bullet")
//     "extraEntries": ["Old Drums"],  // entries appended to "Move to" that move nothing
//     "commitDoesNothing": false,     // Return on a "Move to" entry closes the menus and moves nothing
//     "landsElsewhere": false,        // a move lands on the next enabled "Move to" entry instead
//     "moveOutsStuck": 1,             // the next 1 moves that would take a track out of its folder
//                                     // do not happen
//     "nameControlMovesMs": 1500      // the track name controls keep moving (their position
//                                     // changes every 20 ms) for this long after the switch is set
//                                     // and after each track menu closes; 0: they stay put
//   }
//
// Members absent keep their values; an unknown member or a wrong type is refused as a whole
// (std::invalid_argument). A plain value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace standin::ui {

struct TrackMenuSwitches {
  std::string opensBy = "both";
  bool submenuAsWindow = false;
  bool menuAway = false;
  bool topLevelFoldersOnly = false;
  std::string entryPrefix = "none";
  std::vector<std::string> extraEntries;
  bool commitDoesNothing = false;
  bool landsElsewhere = false;
  int moveOutsStuck = 0;
  std::int64_t nameControlMovesMs = 0;

  // Reads a "trackMenu" object over `current`; throws std::invalid_argument.
  static TrackMenuSwitches decode(const nlohmann::json& json, TrackMenuSwitches current);
  nlohmann::json encode() const;
};

}  // namespace standin::ui
