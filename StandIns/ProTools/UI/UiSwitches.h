// UiSwitches: the fault and variant switches of the stand-in's user interface, and the requests
// that change them.
//
// Tests flip switches to reach the helper's failure paths: at start with a scenario file
// (`protools-standin --scenario FILE`, or the file the environment names), in process with
// `standIn.ui().set(...)`, and out of process with the endpoint's "standin.set". All three take
// the same JSON object; every member is optional and names one switch:
//
//   {
//     "refuseActivations": 2,                 // the next 2 activations of the workstation are refused
//     "avidLinkStealsFront": 1,               // Avid Link takes the front after the next activation (-1: after every one)
//     "avidLinkRefusesHide": false,           // Avid Link answers a hide request with false and stays
//     "frontmost": "org.orvin.standin.other", // this application takes the front now
//     "unresponsiveMs": 3000,                 // for 3000 ms from now, reads on the application element
//                                             // and its menu bar answer cannotComplete
//     "menuLanguage": "fr",                   // "en" (default) or "fr": the menu bar's titles
//     "menuItems": {"Track > Delete": "refused"},  // per menu path: "missing", "disabled",
//                                             // "refused" (press answers cannotComplete), "inert"
//                                             // (press accepted, nothing happens), "normal"
//     "dialogs": [{"title": "Save changes?"}],     // stray dialogs and notices (see DialogSwitch)
//     "orphanPopUp": {"escapes": 1, "x": 600, "y": 400},   // an orphan pop-up window now, closing on
//                                             // the 1st or 2nd Escape, or never (0)
//     "windowSharingControl": {"width": 160, "buttons": 1, "mark": "identifier"},  // the system's
//                                             // screen-sharing window now (width 160 or 161; mark
//                                             // "identifier", "title" or "value")
//     "scrollToTrackTechniques": ["valueWrite"],   // the entry ways the Scroll To Track field takes:
//                                             // "hidKeycodes", "pidKeycodes", "selectedText", "valueWrite"
//     "scrollToTrackOpenDelayMs": 300, "scrollToTrackCloseDelayMs": 0,
//     "colorPaletteOpenDelayMs": 200, "colorPaletteCloseDelayMs": 100,
//     "deleteConfirmation": true,             // Track > Delete asks first when a track holds clips
//     "openDocumentDelayMs": 0,               // a document sent to the running workstation opens after this
//     "loadingProgressMs": 0,                 // an "Opening Session" window shows this long while a session opens
//     "loadingProgressSubrole": "AXFloatingWindow",  // or "AXDialog"
//     "openRefusedButDone": 1,                // the next OpenSession/CreateSession requests answer with a plain
//                                             // failure ("PT_UnknownError", "Command timed out") and are
//                                             // carried out all the same, after openDocumentDelayMs and
//                                             // behind the loading-progress window
//     "sessionReadableDelayMs": 0,            // after a session opens (by scripting, --open or openDocuments)
//                                             // the scripting interface answers as if none were open this long
//     "quitDuringOpen": true,                 // the next OpenSession/CreateSession request or document to open
//                                             // makes the program quit without opening it, quitDelayMs later
//     "quitDelayMs": 200,                     // real time: the program's own ending
//     "noSessionText": "No session is open"   // the message of the scripting interface's no-open-session
//                                             // refusal ("PT_NoOpenedSession")
//   }
//
// A dialog whose trigger is "sessionOpen" shows when the next session opens and keeps the session
// unreadable (as sessionReadableDelayMs does) until it is answered or dismisses itself.
//
// A member of the wrong type or an unknown member is refused as a whole (std::invalid_argument),
// so that a misspelt switch never passes silently.
//
// Plain values.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace standin::ui {

// A stray dialog or notice, and when it shows.
//
//   {"title": "Session Notes"}                       the notice, buttons "No" and "OK" (default)
//   {"title": "Missing AAX Plugins"}                 the notice, button "OK"
//   {"title": "Save changes?"}                       "Don't Save", "Cancel" (cancel), "Save" (default)
//   {"title": "T", "buttons": ["A", "B"], "default": "B", "cancel": "A", "text": "…",
//    "subrole": "AXDialog" | "AXSystemDialog", "sheet": true, "closeButton": true,
//    "trigger": "now" | "sessionOpen", "dismissAfterMs": 1500}
// With "dismissAfterMs" the dialog closes by itself that long after it shows.
struct DialogSwitch {
  std::string title;
  std::vector<std::string> buttons;
  std::optional<std::string> defaultButton;
  std::optional<std::string> cancelButton;
  std::string text;
  std::string subrole = "AXDialog";
  bool sheet = false;
  bool closeButton = false;
  // "now": shows when the switch is set; "sessionOpen": when the next session opens.
  std::string trigger = "now";
  std::optional<std::int64_t> dismissAfterMs;

  static DialogSwitch decode(const nlohmann::json& json);
  nlohmann::json encode() const;
};

// How a menu item behaves, per path.
enum class MenuItemMode { normal, missing, disabled, refused, inert };

// The message of the scripting interface's no-open-session refusal unless a switch says otherwise.
inline constexpr std::string_view kDefaultNoSessionText = "No session is open";

struct UiSwitches {
  // The entry ways of the Scroll To Track field.
  static const std::set<std::string>& allScrollToTrackTechniques();

  int refuseActivations = 0;
  int avidLinkStealsFront = 0;
  bool avidLinkRefusesHide = false;
  std::string menuLanguage = "en";
  std::map<std::string, MenuItemMode> menuItems;
  std::set<std::string> scrollToTrackTechniques = allScrollToTrackTechniques();
  std::int64_t scrollToTrackOpenDelayMs = 300;
  std::int64_t scrollToTrackCloseDelayMs = 0;
  std::int64_t colorPaletteOpenDelayMs = 200;
  std::int64_t colorPaletteCloseDelayMs = 100;
  bool deleteConfirmation = true;
  std::int64_t openDocumentDelayMs = 0;
  std::int64_t loadingProgressMs = 0;
  std::string loadingProgressSubrole = "AXFloatingWindow";
  int openRefusedButDone = 0;
  std::int64_t sessionReadableDelayMs = 0;
  bool quitDuringOpen = false;
  std::int64_t quitDelayMs = 200;
  std::string noSessionText = std::string(kDefaultNoSessionText);
  // Dialogs waiting for their trigger.
  std::vector<DialogSwitch> pendingDialogs;

  // The mode of the menu item at `path` ("Track > Delete").
  MenuItemMode menuItem(const std::string& path) const;

  nlohmann::json encode() const;
};

// An orphan pop-up window to put up.
struct OrphanPopUpSwitch {
  int escapes = 1;
  double x = 600;
  double y = 400;
};

// The screen-sharing window to put up.
struct WindowSharingSwitch {
  double width = 160;
  int buttons = 1;
  std::string mark = "identifier";
};

// One request to change switches: the persistent ones it sets and the one-shot actions it asks
// for (take the front, go unresponsive, show dialogs and windows).
struct SwitchUpdate {
  nlohmann::json persistent = nlohmann::json::object();
  std::optional<std::string> frontmost;
  std::optional<std::int64_t> unresponsiveMs;
  std::vector<DialogSwitch> dialogs;
  std::optional<OrphanPopUpSwitch> orphanPopUp;
  std::optional<WindowSharingSwitch> windowSharingControl;

  // Reads a request; throws std::invalid_argument for an unknown member or a wrong type.
  static SwitchUpdate decode(const nlohmann::json& json);
  // Sets the persistent switches it names.
  void applyTo(UiSwitches& switches) const;
};

std::string_view rawValue(MenuItemMode mode);

}  // namespace standin::ui
