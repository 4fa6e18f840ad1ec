// TrackEditSwitches: the fault and variant switches of the stand-in's track editing commands, set
// as one member of the interface's switches ("trackEdits", see UiSwitches): the Duplicate Tracks
// dialog, Change Track Width and its confirmation, the confirmation and failures of a scripted
// Paste, and the busy windows that may follow duplication, a width change and a preset recall.
//
//   "trackEdits": {
//     "duplicateOpenDelayMs": 300,        // the Duplicate Tracks dialog shows this long after the menu press
//     "duplicateCount": "settable",       // the count field: "settable" (AXValue writes take), "typingOnly"
//                                         // (writes answer attributeUnsupported; focus, Command-A and typing
//                                         // work), "keepsValue" (neither writes nor typing change it)
//     "duplicateMissingCheckboxes": ["Markers"],  // check boxes left out of the dialog
//     "duplicateNoOk": false,             // the dialog has no "OK" button (Return still confirms)
//     "duplicateCloseDelayMs": 0,         // the dialog goes this long after the confirmation
//     "duplicateNeverCloses": false,      // the confirmation makes the copies and the dialog stays
//     "duplicateBusyMs": 0,               // a "Progress" window shows this long once the copies are made
//     "duplicateMakesAtMost": -1,         // "OK" makes at most this many copies of each track, whatever the
//                                         // count field reads (-1: as many as it reads)
//     "widthConfirmation": "once",        // Change Track Width asks "once" for all the tracks, "perTrack"
//                                         // (one confirmation after the other), or "none" (converts at once)
//     "widthConfirmationDelayMs": 0,      // each confirmation shows this long after the press (or the
//                                         // previous answer): a late one the helper's sweep has given up on
//     "widthOkIgnored": false,            // "OK" closes the confirmation and converts nothing
//     "widthConvertsFirst": -1,           // only the first n tracks asked for convert (-1: all)
//     "widthBusyMs": 0,                   // a "Progress" window shows this long after a conversion
//     "pasteConfirmation": false,         // a scripted Paste brings up a confirmation about automation
//     "pasteConfirmationDelayMs": 0,      // it shows this long after the paste
//     "failPastes": 0,                    // the next n scripted Pastes fail with a scripting error
//     "presetRecallBusyMs": 0             // a "Progress" window shows this long after a preset recall
//   }
//
// Members absent keep their values; an unknown member or a wrong type is refused as a whole
// (std::invalid_argument). A plain value.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace standin::ui {

struct TrackEditSwitches {
  // The Duplicate Tracks dialog's check boxes, in its order, and whether each is ticked at first.
  static constexpr std::string_view kDuplicateCheckboxes[] = {
      "Active Playlist", "Alternate Playlists", "Automation",        "Inserts",
      "Sends",           "Markers",             "Group assignments", "Insert after last selected track"};
  static constexpr bool kDuplicateCheckboxDefaults[] = {true, false, false, false, false, false, false, true};

  std::int64_t duplicateOpenDelayMs = 300;
  std::string duplicateCount = "settable";
  std::set<std::string> duplicateMissingCheckboxes;
  bool duplicateNoOk = false;
  std::int64_t duplicateCloseDelayMs = 0;
  bool duplicateNeverCloses = false;
  std::int64_t duplicateBusyMs = 0;
  std::int64_t duplicateMakesAtMost = -1;
  std::string widthConfirmation = "once";
  std::int64_t widthConfirmationDelayMs = 0;
  bool widthOkIgnored = false;
  std::int64_t widthConvertsFirst = -1;
  std::int64_t widthBusyMs = 0;
  bool pasteConfirmation = false;
  std::int64_t pasteConfirmationDelayMs = 0;
  std::int64_t failPastes = 0;
  std::int64_t presetRecallBusyMs = 0;

  // Reads a "trackEdits" object over `current`; throws std::invalid_argument.
  static TrackEditSwitches decode(const nlohmann::json& json, TrackEditSwitches current);
  static TrackEditSwitches decode(const nlohmann::json& json) { return decode(json, TrackEditSwitches()); }
  nlohmann::json encode() const;
};

}  // namespace standin::ui
