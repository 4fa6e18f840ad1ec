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
//     "frontmost": "org.orvin.standin.other", // this application takes the front now (or at a trigger:
//                                             // see FrontmostSwitch)
//     "unresponsiveMs": 3000,                 // for 3000 ms from now, reads on the application element
//                                             // and its menu bar answer cannotComplete
//     "menuLanguage": "fr",                   // "en" (default) or "fr": the menu bar's titles
//     "menuBarMenus": 3,                      // the menu bar shows only its first 3 menus (default: all 13)
//     "menuItems": {"Track > Delete": "refused"},  // per menu path: "missing", "disabled",
//                                             // "refused" (press answers cannotComplete), "inert"
//                                             // (press accepted, nothing happens), "otherSpelling"
//                                             // ("Setup > I/O…" shown as "I/O..."), "normal"
//     "dialogs": [{"title": "Save changes?"}],     // stray dialogs and notices (see DialogSwitch)
//     "orphanPopUp": {"escapes": 1, "x": 600, "y": 400},   // an orphan pop-up window now, closing on
//                                             // the 1st or 2nd Escape, or never (0)
//     "popUpsUnlisted": {"afterKeys": 6, "reads": 1},  // right after the 6th key press, the next
//                                             // read of the application's AXWindows leaves out the
//                                             // open pop-up menus (a menu redrawn as its highlight
//                                             // moves), so two reads in a row disagree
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
//     "noSessionText": "No session is open",  // the message of the scripting interface's no-open-session
//                                             // refusal ("PT_NoOpenedSession")
//
//     Window heights, as the user's screen leaves them (null: the default height):
//     "editWindowHeight": 875,                // the Edit window's height in points, 166 … 875: at 166 the track area
//                                             // shows 16 points (one micro strip; no output pop-up), at 230 one
//                                             // medium strip and the top of the next
//     "ioSetupHeight": 560,                   // the I/O Setup window's height in points, 170 … 800: at 170 its
//                                             // list shows two rows; the others scroll (IOSetupWindow)
//
//     I/O Setup (Setup > I/O…):
//     "ioSetupOpen": true,                    // the window is up now, as a user left it open
//     "soloSafe": ["Drums Aux"],              // exactly these tracks of the open session are solo-safe now,
//                                             // as a user sets it on a strip ([] clears every track's)
//     "ioSetupOpenDelayMs": 300,              // it shows this long after the menu press
//     "ioSetupAppears": "always",             // "always", "never", or "secondPress" (the first press shows nothing)
//     "ioSetupSubrole": "AXStandardWindow",   // or "AXDialog" (then the general modal clean-up closes it)
//     "ioSetupTabDelayMs": 0,                 // a pressed tab shows selected (and its rows) this long after the press
//     "ioSetupTabFaults": {"Bus": "neverSwitches"},  // per tab: "ignoresPress" (the press answers success and
//                                             // does nothing), "neverSwitches" (shows selected, the table keeps the
//                                             // previous tab's rows), "neverSelected" (the rows change, the tab never
//                                             // shows selected)
//     "ioSetupNoSelectedState": false,        // the tabs carry no AXValue (no selected state)
//     "ioSetupRowIntervalMs": 0,              // after a tab shows, its rows arrive one every this many ms
//     "ioSetupRowsNeverSettle": false,        // the row count keeps changing every 100 ms while the window is up
//     "ioSetupEmptyOutputTab": false,         // the Output tab's table has no rows
//     "ioSetupCloseMeans": ["ok", "cancel", "closeButton", "escape", "commandPeriod", "commandW"],
//                                             // the closing means that work; the others are taken and do nothing
//     "ioSetupCloseDelayMs": 0,               // the window goes this long after a working means
//
//     Routing (the output pop-up's menu and the "Search Outputs" window):
//     "outputMenu": "menu",                   // how the output pop-up's menu opens: "menu" (an application child of
//                                             // role AXMenu), "window" (an untitled AXDialog window), "never"
//     "searchOutputsOpenDelayMs": 100,        // "Search Outputs" shows this long after it is chosen in the menu
//     "searchOutputsNeverOpens": false,
//     "routeEntriesMissing": ["Bus 3"],       // routes "Search Outputs" does not list
//     "routesRefused": ["Bus 3"],             // routes listed whose choice changes nothing (the pop-up refuses them)
//     "routeAppliesToClickedOnly": false,     // a Shift+Option choice still routes only the clicked track
//     "outputValueSuffix": "",                // "", " >" or " <": what the output pop-ups show after the route
//
//     Pan sliders ("panl", "panr"):
//     "panSliderFaults": {"Kick": "stuck"},   // per track name, or "*" for every track: "stuck" (actions answer
//                                             // success and the value stays), "stopsAt98" (stops at ±98),
//                                             // "twoUnitSteps" (moves 2 units, no clamping), "unreadable" (no AXValue)
//
//     Strip Silence (Edit > Strip Silence):
//     "stripSilenceOpenDelayMs": 100, "stripSilenceCloseDelayMs": 100,
//     "stripSilenceNeverCloses": false,       // the menu press no longer closes the window
//     "stripSilenceSubrole": "AXFloatingWindow",  // or "AXDialog"
//     "stripSilenceSliders": 4,               // 3: the last slider (clip end pad) is missing
//     "stripSilenceSliderFaults": {"threshold": "stuck"},  // per slider ("threshold", "minDuration", "startPad",
//                                             // "endPad"): "stuck", "stopsShort" (stops 10 steps short of either
//                                             // end), "unreadable" (no AXValue), "noRange" (no AXMinValue/AXMaxValue)
//     "stripSilenceStrip": "normal",          // "normal", "inert" (Strip is taken and cuts nothing), "refused"
//                                             // (Strip answers cannotComplete)
//
//     "bounce": {"progressDelayMs": 1000}     // the Bounce Mix dialog and its progress window (BounceSwitches)
//     "trackMenu": {"opensBy": "rightClick"}  // the track name context menu (TrackMenuSwitches)
//     "trackEdits": {"duplicateNoOk": true}   // Duplicate, Change Track Width, scripted Paste, busy windows
//                                             // (TrackEditSwitches)
//     "timeOperations": {"meterButton": "OK"} // the meter and tempo windows (TimeOperationsSwitches)
//     "imports": {"formatWord": true}         // how audio imports name tracks and answer, and the busy
//                                             // windows after imports (ImportSwitches)
//     "scripting": {"failCall": {"SetTrackSoloState": 2}}  // scripting faults: a failing n-th call,
//                                             // refused commands, a play that does not roll, the
//                                             // transport's token spelling (ScriptingSwitches)
//     Rendering (every bounce, from the scripting interface or the Bounce Mix dialog; see RenderingSwitches):
//     "rendering": {
//       "realtimeFactor": 0.05,               // clock seconds per second of audio in a real-time bounce
//                                             // (null: PROTOOLS_STANDIN_REALTIME_FACTOR, else 0.05)
//       "keepsGrowingMs": 1000,               // the last half of each file is written over this long after the answer
//       "zeroByteFile": false,                // the bounce's files stay 0 bytes long
//       "wrongSampleRate": 44100,             // files written (and labelled) at this rate instead (0: off)
//       "wrongChannels": 1,                   // files written with this many channels instead (0: off)
//       "refusedSources": ["Out 1-2 (Bus)"],  // mix sources refused as unknown: "<name>" either kind, or one kind
//       "held": true,                         // a bounce writes half its files, then waits until this is false
//                                             // or the bounce is stopped
//       "releasedHeld": 2                     // the first 2 bounces held are let go, later ones still held
//     }                                       // members absent keep their values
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

#include "StandIns/ProTools/UI/BounceSwitches.h"
#include "StandIns/ProTools/UI/TrackMenuSwitches.h"
#include "StandIns/ProTools/UI/TrackEditSwitches.h"
#include "StandIns/ProTools/UI/TimeOperationsSwitches.h"
#include "StandIns/ProTools/UI/ImportSwitches.h"
#include "StandIns/ProTools/UI/ScriptingSwitches.h"
#include "StandIns/ProTools/BounceRenderer.h"

namespace standin::ui {

// A stray dialog or notice, and when it shows.
//
//   {"title": "Session Notes"}                       the notice, buttons "No" and "OK" (default)
//   {"title": "Missing AAX Plugins"}                 the notice, button "OK"
//   {"title": "Save changes?"}                       "Don't Save", "Cancel" (cancel), "Save" (default)
//   {"title": "T", "buttons": ["A", "B"], "default": "B", "cancel": "A", "text": "…",
//    "subrole": "AXDialog" | "AXSystemDialog", "sheet": true, "closeButton": true,
//    "trigger": "now" | "sessionOpen" | "presetRecalled" | "keyPress" | "menuPress" | "windowOpens",
//    "count": 1, "path": "Track > Delete", "window": "Progress", "dismissAfterMs": 1500}
// With "dismissAfterMs" the dialog closes by itself that long after it shows. The triggers
// counted from when the switch is set ("count", default 1): "presetRecalled" after the n-th track
// preset recalled; "keyPress" at the n-th key press (a key-down other than a modifier key,
// wherever it lands: the dialog shows before the key is delivered, so the key reaches it);
// "menuPress" right after the n-th press of the menu path "path" (a menu bar path, or a track
// context menu commit, "Move to > Drums"); "windowOpens" right after the n-th window titled
// "window" opens (the empty title: a pop-up menu).
struct DialogSwitch {
  std::string title;
  std::vector<std::string> buttons;
  std::optional<std::string> defaultButton;
  std::optional<std::string> cancelButton;
  std::string text;
  std::string subrole = "AXDialog";
  bool sheet = false;
  bool closeButton = false;
  // "now": shows when the switch is set; "sessionOpen": when the next session opens; the others
  // as described above.
  std::string trigger = "now";
  std::optional<std::int64_t> dismissAfterMs;
  // The counted triggers: how many more events until it shows, and what they must name.
  std::int64_t count = 1;
  std::string path;
  std::string window;

  static DialogSwitch decode(const nlohmann::json& json);
  nlohmann::json encode() const;
};

// An application that takes the front at a counted trigger ("keyPress", "menuPress" or
// "windowOpens", as for a dialog):
//   "frontmost": {"application": "org.orvin.standin.other", "trigger": "keyPress", "count": 3}
struct FrontmostSwitch {
  std::string application;
  std::string trigger = "keyPress";
  std::int64_t count = 1;
  std::string path;
  std::string window;

  static FrontmostSwitch decode(const nlohmann::json& json);
  nlohmann::json encode() const;
};

// How a menu item behaves, per path; "otherSpelling" publishes it with its other spelling ("…" for
// "..." and the reverse) and keeps its effect.
enum class MenuItemMode { normal, missing, disabled, refused, inert, otherSpelling };

// The message of the scripting interface's no-open-session refusal unless a switch says otherwise.
inline constexpr std::string_view kDefaultNoSessionText = "No session is open";

struct UiSwitches {
  // The number of menus of the full menu bar.
  static constexpr int kAllMenuBarMenus = 13;

  // The entry ways of the Scroll To Track field.
  static const std::set<std::string>& allScrollToTrackTechniques();

  int refuseActivations = 0;
  int avidLinkStealsFront = 0;
  bool avidLinkRefusesHide = false;
  std::string menuLanguage = "en";
  int menuBarMenus = kAllMenuBarMenus;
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
  // Applications waiting for their trigger to take the front.
  std::vector<FrontmostSwitch> pendingFronts;

  // None: the window's default height.
  std::optional<std::int64_t> editWindowHeight;
  std::optional<std::int64_t> ioSetupHeight;

  std::int64_t ioSetupOpenDelayMs = 300;
  std::string ioSetupAppears = "always";
  std::string ioSetupSubrole = "AXStandardWindow";
  std::int64_t ioSetupTabDelayMs = 0;
  std::map<std::string, std::string> ioSetupTabFaults;
  bool ioSetupNoSelectedState = false;
  std::int64_t ioSetupRowIntervalMs = 0;
  bool ioSetupRowsNeverSettle = false;
  bool ioSetupEmptyOutputTab = false;
  std::set<std::string> ioSetupCloseMeans = allIOSetupCloseMeans();
  std::int64_t ioSetupCloseDelayMs = 0;

  std::string outputMenu = "menu";
  std::int64_t searchOutputsOpenDelayMs = 100;
  bool searchOutputsNeverOpens = false;
  std::set<std::string> routeEntriesMissing;
  std::set<std::string> routesRefused;
  bool routeAppliesToClickedOnly = false;
  std::string outputValueSuffix;

  std::map<std::string, std::string> panSliderFaults;

  std::int64_t stripSilenceOpenDelayMs = 100;
  std::int64_t stripSilenceCloseDelayMs = 100;
  bool stripSilenceNeverCloses = false;
  std::string stripSilenceSubrole = "AXFloatingWindow";
  int stripSilenceSliders = 4;
  std::map<std::string, std::string> stripSilenceSliderFaults;
  std::string stripSilenceStrip = "normal";

  BounceSwitches bounce;
  RenderingSwitches rendering;
  TrackMenuSwitches trackMenu;
  TrackEditSwitches trackEdits;
  TimeOperationsSwitches timeOperations;
  ImportSwitches imports;
  ScriptingSwitches scripting;

  // The closing means of the I/O Setup window.
  static const std::set<std::string>& allIOSetupCloseMeans();

  // The mode of the menu item at `path` ("Track > Delete").
  MenuItemMode menuItem(const std::string& path) const;
  // The fault of the pan sliders of the track `name` ("" when none).
  std::string panSliderFault(const std::string& name) const;

  nlohmann::json encode() const;
};

// Reads of the application's window list that leave out the open pop-up menus, from a key press on.
struct PopUpsUnlistedSwitch {
  // Key presses (as counted by "keyPress" triggers) until the reads begin.
  std::int64_t afterKeys = 1;
  std::int64_t reads = 1;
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
  std::optional<FrontmostSwitch> frontmostLater;
  std::optional<std::int64_t> unresponsiveMs;
  std::vector<DialogSwitch> dialogs;
  std::optional<OrphanPopUpSwitch> orphanPopUp;
  std::optional<PopUpsUnlistedSwitch> popUpsUnlisted;
  std::optional<WindowSharingSwitch> windowSharingControl;
  bool ioSetupOpen = false;
  std::optional<std::set<std::string>> soloSafe;

  // Reads a request; throws std::invalid_argument for an unknown member or a wrong type.
  static SwitchUpdate decode(const nlohmann::json& json);
  // Sets the persistent switches it names.
  void applyTo(UiSwitches& switches) const;

 private:
  // The switches of the I/O Setup, routing, pan and Strip Silence windows.
  static void applyLater(UiSwitches& switches, const std::string& name, const nlohmann::json& value);
};

std::string_view rawValue(MenuItemMode mode);

}  // namespace standin::ui
