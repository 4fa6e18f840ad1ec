#include "StandIns/ProTools/UI/UiSwitches.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

#include "StandIns/ProTools/UI/EditWindow.h"
#include "StandIns/ProTools/UI/IOSetupWindow.h"

namespace standin::ui {
namespace {

using nlohmann::json;

// The longest delay a switch may ask for: 24 × 3600 × 1000 = 86,400,000 ms, one day. The LL suffix
// makes the product 64-bit from its first factor.
constexpr std::int64_t kMaxDelayMs = 24LL * 3600 * 1000;

// Being [[noreturn]], this may end a function that returns a value, as in oneOf, without a return
// statement after it.
[[noreturn]] void refuse(const std::string& message) { throw std::invalid_argument(message); }

// The type is tested before get, so a wrong one is reported as std::invalid_argument with the
// member's name instead of as the JSON library's own type error. An empty text passes; callers
// that need content test for it themselves.
std::string textOf(const json& value, std::string_view name) {
  if (!value.is_string()) refuse(std::string(name) + " must be a text");
  return value.get<std::string>();
}

// Accepts JSON true and false alone: 0, 1, null and the text "true" are refused rather than
// converted.
bool flag(const json& value, std::string_view name) {
  if (!value.is_boolean()) refuse(std::string(name) + " must be true or false");
  return value.get<bool>();
}

// Both bounds are inclusive. The test looks at how the number is stored, so 5 passes while 5.0 is
// refused. Callers that later narrow the value to int or turn it into a double depend on the
// bounds given here.
std::int64_t whole(const json& value, std::string_view name, std::int64_t low, std::int64_t high) {
  if (!value.is_number_integer()) refuse(std::string(name) + " must be a whole number");
  const auto n = value.get<std::int64_t>();
  if (n < low || n > high) {
    refuse(std::string(name) + " must lie within " + std::to_string(low) + " … " + std::to_string(high));
  }
  return n;
}

// Keeps the order and any duplicates of the list, and an empty list is valid. One entry that isn't
// a text refuses the whole list, with a message that names the list and not the entry.
std::vector<std::string> texts(const json& value, std::string_view name) {
  if (!value.is_array()) refuse(std::string(name) + " must be a list of texts");
  std::vector<std::string> result;
  for (const auto& entry : value) result.push_back(textOf(entry, name));
  return result;
}

// The inverse of rawValue, found by comparing `name` with the text of each mode listed here, so
// the two can't disagree on spelling. A mode added to the enum must be added to this list too, or
// its text will be taken for unknown.
std::optional<MenuItemMode> menuItemModeFromRawValue(std::string_view name) {
  for (const auto mode : {MenuItemMode::normal, MenuItemMode::missing, MenuItemMode::disabled, MenuItemMode::refused,
                          MenuItemMode::inert, MenuItemMode::otherSpelling}) {
    if (rawValue(mode) == name) return mode;
  }
  return std::nullopt;
}

// The comparison is exact, including case and spaces. The accepted word is returned so that a
// caller may store it directly; callers that only check ignore it.
std::string oneOf(const json& value, std::string_view name, std::initializer_list<std::string_view> allowed) {
  const auto chosen = textOf(value, name);
  for (const auto word : allowed) {
    if (chosen == word) return chosen;
  }
  std::string list;
  // The first word gets just an opening quote, later ones a comma before it, so {"menu", "window"}
  // reads "menu", "window" in the message, without a stray separator at either end.
  for (const auto word : allowed) list += (list.empty() ? "\"" : ", \"") + std::string(word) + "\"";
  refuse(std::string(name) + " must be one of " + list);
}

// A map from names (each among `keys`, when given) to one of `allowed`.
void faultMap(const json& value, std::string_view name, std::initializer_list<std::string_view> keys,
              std::initializer_list<std::string_view> allowed) {
  // An empty object passes, and changes nothing when it is applied, since textMap merges entry by
  // entry.
  if (!value.is_object()) refuse(std::string(name) + " must map names to faults");
  for (const auto& [key, fault] : value.items()) {
    // An empty `keys` turns the name check off. panSliderFaults uses this: its keys are open, and
    // "*" is among those that panSliderFault looks up.
    if (keys.size() > 0 && std::find(keys.begin(), keys.end(), key) == keys.end()) {
      refuse(std::string(name) + " names no such control: " + key);
    }
    // Called for its throw alone; the word is read from the JSON again when the update is applied.
    oneOf(fault, name, allowed);
  }
}

// Checks one persistent member; throws for a wrong value.
void checkPersistent(const std::string& name, const json& value) {
  // Values checked here are kept as JSON and read back later with a fixed type. The limit of
  // 1,000,000 keeps these counts within the int that applyTo asks for, so widening it means
  // looking at that read as well.
  if (name == "refuseActivations" || name == "openRefusedButDone") {
    whole(value, name, 0, 1000000);
  } else if (name == "avidLinkStealsFront") {
    // Unlike the counts above, this one may also be -1.
    whole(value, name, -1, 1000000);
  } else if (name == "avidLinkRefusesHide" || name == "deleteConfirmation" || name == "quitDuringOpen") {
    flag(value, name);
  } else if (name == "menuBarMenus") {
    whole(value, name, 0, UiSwitches::kAllMenuBarMenus);
  } else if (name == "menuLanguage") {
    const auto language = textOf(value, name);
    if (language != "en" && language != "fr") refuse("menuLanguage must be \"en\" or \"fr\"");
  } else if (name == "menuItems") {
    if (!value.is_object()) refuse("menuItems must map menu paths to modes");
    for (const auto& [path, mode] : value.items()) {
      // textOf runs first and throws for a mode that isn't a text, so the get in the message below
      // can only meet a text. The menu path itself isn't checked: an entry for a path that no menu
      // has is accepted.
      if (!menuItemModeFromRawValue(textOf(mode, "a menu item mode"))) {
        refuse("unknown menu item mode for " + path + ": " + mode.get<std::string>());
      }
    }
  } else if (name == "scrollToTrackTechniques") {
    // An empty list passes, and leaves the interface with no technique at all once applied,
    // because the list replaces the set in force.
    for (const auto& technique : texts(value, name)) {
      if (!UiSwitches::allScrollToTrackTechniques().contains(technique)) {
        refuse("unknown Scroll To Track technique " + technique);
      }
    }
  } else if (name == "scrollToTrackOpenDelayMs" || name == "scrollToTrackCloseDelayMs" ||
             name == "colorPaletteOpenDelayMs" || name == "colorPaletteCloseDelayMs" ||
             name == "openDocumentDelayMs" || name == "loadingProgressMs" || name == "sessionReadableDelayMs" ||
             name == "quitDelayMs") {
    whole(value, name, 0, kMaxDelayMs);
  } else if (name == "noSessionText") {
    // Any text will do, the empty one included; the call is there for the type check.
    textOf(value, name);
  } else if (name == "ioSetupOpenDelayMs" || name == "ioSetupTabDelayMs" || name == "ioSetupRowIntervalMs" ||
             name == "ioSetupCloseDelayMs" || name == "searchOutputsOpenDelayMs" ||
             name == "stripSilenceOpenDelayMs" || name == "stripSilenceCloseDelayMs") {
    whole(value, name, 0, kMaxDelayMs);
  } else if (name == "editWindowHeight" || name == "ioSetupHeight") {
    const bool edit = name == "editWindowHeight";
    // Null is a valid height: applyLater turns it into an unset optional, which takes back a
    // height set earlier. Only a number has to lie within the limits.
    if (!value.is_null()) {
      // The limits come from the window classes, so they follow a change of the windows' sizes.
      // The cast drops a fraction, because `whole` compares whole numbers.
      whole(value, name, static_cast<std::int64_t>(edit ? EditWindow::kMinimumHeight : IOSetupWindow::kMinimumHeight),
            static_cast<std::int64_t>(edit ? EditWindow::kFrame.height : IOSetupWindow::kMaximumHeight));
    }
  } else if (name == "ioSetupAppears") {
    oneOf(value, name, {"always", "never", "secondPress"});
  } else if (name == "ioSetupSubrole") {
    oneOf(value, name, {"AXStandardWindow", "AXDialog"});
  } else if (name == "ioSetupTabFaults") {
    // The tab names must be written exactly as here, the slashes in "H/W Insert/Delay" included;
    // another key is refused rather than kept without effect.
    faultMap(value, name, {"Input", "Output", "Bus", "Insert", "H/W Insert/Delay"},
             {"none", "ignoresPress", "neverSwitches", "neverSelected"});
  } else if (name == "ioSetupNoSelectedState" || name == "ioSetupRowsNeverSettle" || name == "ioSetupEmptyOutputTab" ||
             name == "searchOutputsNeverOpens" || name == "routeAppliesToClickedOnly" ||
             name == "stripSilenceNeverCloses") {
    flag(value, name);
  } else if (name == "ioSetupCloseMeans") {
    for (const auto& means : texts(value, name)) {
      if (!UiSwitches::allIOSetupCloseMeans().contains(means)) refuse("unknown I/O Setup closing means " + means);
    }
  } else if (name == "outputMenu") {
    oneOf(value, name, {"menu", "window", "never"});
  } else if (name == "routeEntriesMissing" || name == "routesRefused") {
    texts(value, name);
  } else if (name == "outputValueSuffix") {
    // The space before the sign is part of the value: ">" without it is refused. The empty text
    // means no suffix.
    oneOf(value, name, {"", " >", " <"});
  } else if (name == "panSliderFaults") {
    faultMap(value, name, {}, {"none", "stuck", "stopsAt98", "twoUnitSteps", "unreadable"});
  } else if (name == "stripSilenceSubrole") {
    oneOf(value, name, {"AXFloatingWindow", "AXDialog"});
  } else if (name == "stripSilenceSliders") {
    whole(value, name, 3, 4);
  } else if (name == "stripSilenceSliderFaults") {
    faultMap(value, name, {"threshold", "minDuration", "startPad", "endPad"},
             {"none", "stuck", "stopsShort", "unreadable", "noRange"});
  } else if (name == "stripSilenceStrip") {
    oneOf(value, name, {"normal", "inert", "refused"});
  } else if (name == "bounce") {
    (void)BounceSwitches::decode(value);
  } else if (name == "trackEdits") {
    (void)TrackEditSwitches::decode(value);
  } else if (name == "timeOperations") {
    (void)TimeOperationsSwitches::decode(value);
  } else if (name == "imports") {
    (void)ImportSwitches::decode(value);
  } else if (name == "scripting") {
    (void)ScriptingSwitches::decode(value);
  } else if (name == "loadingProgressSubrole") {
    const auto subrole = textOf(value, name);
    if (subrole != "AXFloatingWindow" && subrole != "AXDialog") {
      refuse("loadingProgressSubrole must be \"AXFloatingWindow\" or \"AXDialog\"");
    }
  } else if (name == "trackMenu") {
    (void)TrackMenuSwitches::decode(value, {});
  } else if (name == "rendering") {
    // As with the other groups of switches, decoding here only serves to throw on a wrong member,
    // and the result is dropped. The group is decoded a second time in applyLater, then with the
    // switches in force as its base instead of a default value.
    RenderingSwitches::decode(value, {});
  } else {
    // SwitchUpdate::decode sends each name it doesn't handle itself here, so this is where a
    // misspelt switch is caught. Without it the name would be stored and then ignored by
    // applyLater without a word.
    refuse("unknown switch " + name);
  }
}

}  // namespace

// These texts are both what encode writes and what menuItemModeFromRawValue compares with, so
// changing one changes what updates may say. The switch has no default branch, which lets a
// compiler warn about a mode without a text.
std::string_view rawValue(MenuItemMode mode) {
  switch (mode) {
    case MenuItemMode::normal: return "normal";
    case MenuItemMode::missing: return "missing";
    case MenuItemMode::disabled: return "disabled";
    case MenuItemMode::refused: return "refused";
    case MenuItemMode::inert: return "inert";
    case MenuItemMode::otherSpelling: return "otherSpelling";
  }
  // Reached only for a value outside the enumerators, since each of them returns above.
  return "normal";
}

// Reads the members one at a time and leaves the rules that involve several of them until after
// the loop, so the order of members in the object doesn't matter. Members not given keep the
// initial values of DialogSwitch.
DialogSwitch DialogSwitch::decode(const json& value) {
  if (!value.is_object()) refuse("a dialog must be an object");
  DialogSwitch dialog;
  // Tells a list that was left out from one that was given empty. An empty list is respected,
  // giving a dialog without buttons, and then a default or cancel button can't be named either, as
  // the last check would not find it.
  bool hasButtons = false;
  for (const auto& [name, member] : value.items()) {
    if (name == "title") {
      dialog.title = textOf(member, name);
    } else if (name == "buttons") {
      dialog.buttons = texts(member, name);
      hasButtons = true;
    } else if (name == "default") {
      dialog.defaultButton = textOf(member, name);
    } else if (name == "cancel") {
      dialog.cancelButton = textOf(member, name);
    } else if (name == "text") {
      dialog.text = textOf(member, name);
    } else if (name == "subrole") {
      dialog.subrole = textOf(member, name);
      if (dialog.subrole != "AXDialog" && dialog.subrole != "AXSystemDialog") {
        refuse("a dialog's subrole must be \"AXDialog\" or \"AXSystemDialog\"");
      }
    } else if (name == "sheet") {
      dialog.sheet = flag(member, name);
    } else if (name == "closeButton") {
      dialog.closeButton = flag(member, name);
    } else if (name == "trigger") {
      dialog.trigger = oneOf(member, "a dialog's trigger",
                             {"now", "sessionOpen", "presetRecalled", "keyPress", "menuPress", "windowOpens"});
    } else if (name == "count") {
      // The count starts at 1, the first event. It is accepted with any trigger, but encode leaves
      // it out for "now" and "sessionOpen".
      dialog.count = whole(member, name, 1, 1000000);
    } else if (name == "path") {
      dialog.path = textOf(member, name);
    } else if (name == "window") {
      dialog.window = textOf(member, name);
    } else if (name == "dismissAfterMs") {
      dialog.dismissAfterMs = whole(member, name, 0, kMaxDelayMs);
    } else {
      refuse("unknown dialog member " + name);
    }
  }
  // Refuses both a missing title and one given as an empty text, provided the initial title is
  // empty; the two look alike here.
  if (dialog.title.empty()) refuse("a dialog needs a title");
  if (dialog.trigger == "menuPress" && dialog.path.empty()) refuse("a menuPress trigger needs a path");
  // The notices and the save question come with their own buttons unless the switch names others.
  if (!hasButtons) {
    // The two notices are recognised by a part of the title, the save question only by its whole
    // title. "Session Notes: Mix 3" without buttons thus gets "No" and "OK" with "OK" as default,
    // while "Save changes? (2)" falls through to a single "OK".
    if (dialog.title.find("Session Notes") != std::string::npos) {
      dialog.buttons = {"No", "OK"};
      // A default named by the switch is kept, then checked against the buttons filled in here:
      // default "No" stays, default "Open" is refused below.
      if (!dialog.defaultButton) dialog.defaultButton = "OK";
    } else if (dialog.title.find("Missing AAX Plugins") != std::string::npos) {
      dialog.buttons = {"OK"};
      if (!dialog.defaultButton) dialog.defaultButton = "OK";
    } else if (dialog.title == "Save changes?") {
      dialog.buttons = {"Don't Save", "Cancel", "Save"};
      if (!dialog.defaultButton) dialog.defaultButton = "Save";
      // Among the built-in sets of buttons, only the save question fills in a cancel button.
      if (!dialog.cancelButton) dialog.cancelButton = "Cancel";
    } else {
      dialog.buttons = {"OK"};
      if (!dialog.defaultButton) dialog.defaultButton = "OK";
    }
  }
  // The loop goes over pointers to the two optionals, so `*named` asks whether a button was given
  // and `**named` is its text. It must come after the buttons are filled in, otherwise a default
  // naming a built-in button would be refused.
  for (const auto* named : {&dialog.defaultButton, &dialog.cancelButton}) {
    if (*named && std::find(dialog.buttons.begin(), dialog.buttons.end(), **named) == dialog.buttons.end()) {
      refuse("the dialog " + dialog.title + " has no button " + **named);
    }
  }
  return dialog;
}

// Uses the member names that decode reads, so a dialog can be read back. The optional members are
// left out when unset rather than written as null, which decode would refuse.
json DialogSwitch::encode() const {
  json value{{"title", title}, {"buttons", buttons}, {"text", text}, {"subrole", subrole},
             {"sheet", sheet}, {"closeButton", closeButton}, {"trigger", trigger}};
  if (defaultButton) value["default"] = *defaultButton;
  if (cancelButton) value["cancel"] = *cancelButton;
  if (dismissAfterMs) value["dismissAfterMs"] = *dismissAfterMs;
  // The other triggers wait for a number of events, so the count has a meaning for them only.
  if (trigger != "now" && trigger != "sessionOpen") value["count"] = count;
  if (!path.empty()) value["path"] = path;
  if (!window.empty()) value["window"] = window;
  return value;
}

// Handles the object form, a front change that waits for an event; a plain text is taken by
// SwitchUpdate::decode and never gets here. That is why "now" is not among the triggers.
FrontmostSwitch FrontmostSwitch::decode(const json& value) {
  if (!value.is_object()) refuse("frontmost must be a bundle identifier or an object");
  FrontmostSwitch front;
  for (const auto& [name, member] : value.items()) {
    if (name == "application") {
      front.application = textOf(member, name);
    } else if (name == "trigger") {
      front.trigger = oneOf(member, "frontmost's trigger", {"keyPress", "menuPress", "windowOpens"});
    } else if (name == "count") {
      front.count = whole(member, name, 1, 1000000);
    } else if (name == "path") {
      front.path = textOf(member, name);
    } else if (name == "window") {
      front.window = textOf(member, name);
    } else {
      refuse("unknown frontmost member " + name);
    }
  }
  if (front.application.empty()) refuse("frontmost needs an application");
  // A path or window given with a trigger that doesn't need it is accepted and kept.
  if (front.trigger == "menuPress" && front.path.empty()) refuse("a menuPress trigger needs a path");
  return front;
}

// Trigger and count are written in each case, as every trigger accepted here is a counted one;
// path and window only when they have content.
json FrontmostSwitch::encode() const {
  json value{{"application", application}, {"trigger", trigger}, {"count", count}};
  if (!path.empty()) value["path"] = path;
  if (!window.empty()) value["window"] = window;
  return value;
}

// The set is built on the first call and lives until the program ends, so the reference stays
// valid. checkPersistent measures updates against it, so a technique missing here can't be
// switched on by one.
const std::set<std::string>& UiSwitches::allScrollToTrackTechniques() {
  static const std::set<std::string> all{"hidKeycodes", "pidKeycodes", "selectedText", "valueWrite"};
  return all;
}

const std::set<std::string>& UiSwitches::allIOSetupCloseMeans() {
  static const std::set<std::string> all{"ok", "cancel", "closeButton", "escape", "commandPeriod", "commandW"};
  return all;
}

// An entry for the slider's own name wins over "*", even when it says "none". With {"*": "stuck",
// "Lead": "none"}, "Lead" gives an empty text, meaning no fault, and any other name gives "stuck".
// Callers never see the word "none".
std::string UiSwitches::panSliderFault(const std::string& name) const {
  auto it = panSliderFaults.find(name);
  if (it == panSliderFaults.end()) it = panSliderFaults.find("*");
  return it == panSliderFaults.end() || it->second == "none" ? std::string() : it->second;
}

// Looks up with find, since operator[] isn't available on a const map and would add an entry for
// each path asked about. A path without an entry behaves as normal.
MenuItemMode UiSwitches::menuItem(const std::string& path) const {
  const auto it = menuItems.find(path);
  return it == menuItems.end() ? MenuItemMode::normal : it->second;
}

// Shows the state in full, so it isn't itself a valid update: "pendingDialogs" and "pendingFronts"
// are names that SwitchUpdate::decode refuses as unknown. The other members carry the names under
// which they can be set.
json UiSwitches::encode() const {
  // Started as an object explicitly, because a default json is null and would be written as such
  // when no menu item has an entry. The two lists below start as arrays for the same reason.
  json items = json::object();
  for (const auto& [path, mode] : menuItems) items[path] = std::string(rawValue(mode));
  json pending = json::array();
  for (const auto& dialog : pendingDialogs) pending.push_back(dialog.encode());
  json fronts = json::array();
  for (const auto& front : pendingFronts) fronts.push_back(front.encode());
  return json{{"refuseActivations", refuseActivations},
              {"avidLinkStealsFront", avidLinkStealsFront},
              {"avidLinkRefusesHide", avidLinkRefusesHide},
              {"menuLanguage", menuLanguage},
              {"menuBarMenus", menuBarMenus},
              {"menuItems", items},
              {"scrollToTrackTechniques", scrollToTrackTechniques},
              {"scrollToTrackOpenDelayMs", scrollToTrackOpenDelayMs},
              {"scrollToTrackCloseDelayMs", scrollToTrackCloseDelayMs},
              {"colorPaletteOpenDelayMs", colorPaletteOpenDelayMs},
              {"colorPaletteCloseDelayMs", colorPaletteCloseDelayMs},
              {"deleteConfirmation", deleteConfirmation},
              {"openDocumentDelayMs", openDocumentDelayMs},
              {"loadingProgressMs", loadingProgressMs},
              {"loadingProgressSubrole", loadingProgressSubrole},
              {"openRefusedButDone", openRefusedButDone},
              {"sessionReadableDelayMs", sessionReadableDelayMs},
              {"quitDuringOpen", quitDuringOpen},
              {"quitDelayMs", quitDelayMs},
              {"noSessionText", noSessionText},
              {"pendingDialogs", pending},
              {"pendingFronts", fronts},
              {"editWindowHeight", editWindowHeight ? json(*editWindowHeight) : json(nullptr)},
              {"ioSetupHeight", ioSetupHeight ? json(*ioSetupHeight) : json(nullptr)},
              {"ioSetupOpenDelayMs", ioSetupOpenDelayMs},
              {"ioSetupAppears", ioSetupAppears},
              {"ioSetupSubrole", ioSetupSubrole},
              {"ioSetupTabDelayMs", ioSetupTabDelayMs},
              {"ioSetupTabFaults", ioSetupTabFaults},
              {"ioSetupNoSelectedState", ioSetupNoSelectedState},
              {"ioSetupRowIntervalMs", ioSetupRowIntervalMs},
              {"ioSetupRowsNeverSettle", ioSetupRowsNeverSettle},
              {"ioSetupEmptyOutputTab", ioSetupEmptyOutputTab},
              {"ioSetupCloseMeans", ioSetupCloseMeans},
              {"ioSetupCloseDelayMs", ioSetupCloseDelayMs},
              {"outputMenu", outputMenu},
              {"searchOutputsOpenDelayMs", searchOutputsOpenDelayMs},
              {"searchOutputsNeverOpens", searchOutputsNeverOpens},
              {"routeEntriesMissing", routeEntriesMissing},
              {"routesRefused", routesRefused},
              {"routeAppliesToClickedOnly", routeAppliesToClickedOnly},
              {"outputValueSuffix", outputValueSuffix},
              {"panSliderFaults", panSliderFaults},
              {"stripSilenceOpenDelayMs", stripSilenceOpenDelayMs},
              {"stripSilenceCloseDelayMs", stripSilenceCloseDelayMs},
              {"stripSilenceNeverCloses", stripSilenceNeverCloses},
              {"stripSilenceSubrole", stripSilenceSubrole},
              {"stripSilenceSliders", stripSilenceSliders},
              {"stripSilenceSliderFaults", stripSilenceSliderFaults},
              {"stripSilenceStrip", stripSilenceStrip},
              {"bounce", bounce.encode()},
              {"rendering", rendering.encode()},
              {"trackMenu", trackMenu.encode()},
              {"trackEdits", trackEdits.encode()},
              {"timeOperations", timeOperations.encode()},
              {"imports", imports.encode()},
              {"scripting", scripting.encode()}};
}

namespace {

// Makes a new set, so the list of an update replaces the earlier one instead of adding to it.
// Duplicates collapse.
std::set<std::string> textSet(const json& value) {
  const auto list = value.get<std::vector<std::string>>();
  return {list.begin(), list.end()};
}

// Takes the current map by copy and returns it with the update's entries laid over it. {"Input":
// "ignoresPress"} followed by {"Output": "neverSwitches"} leaves both in force; an entry is
// neutralised by setting it to "none", not by leaving it out.
std::map<std::string, std::string> textMap(std::map<std::string, std::string> map, const json& value) {
  for (const auto& [key, fault] : value.items()) map[key] = fault.get<std::string>();
  return map;
}

}  // namespace

// Takes the names that applyTo has no branch for and sets them at once, in spite of its name. The
// tests are separate ifs, but the names differ, so at most one applies. A name without a test here
// is dropped silently.
void SwitchUpdate::applyLater(UiSwitches& switches, const std::string& name, const json& value) {
  if (name == "editWindowHeight" || name == "ioSetupHeight") {
    // The reference picks the height to set, so the null rule is written once for both windows.
    auto& height = name == "editWindowHeight" ? switches.editWindowHeight : switches.ioSetupHeight;
    height = value.is_null() ? std::nullopt : std::optional(value.get<std::int64_t>());
  }
  if (name == "ioSetupOpenDelayMs") switches.ioSetupOpenDelayMs = value.get<std::int64_t>();
  if (name == "ioSetupAppears") switches.ioSetupAppears = value.get<std::string>();
  if (name == "ioSetupSubrole") switches.ioSetupSubrole = value.get<std::string>();
  if (name == "ioSetupTabDelayMs") switches.ioSetupTabDelayMs = value.get<std::int64_t>();
  // Fault maps are merged with the entries in force, whereas the sets of texts below, such as
  // ioSetupCloseMeans, are replaced whole.
  if (name == "ioSetupTabFaults") switches.ioSetupTabFaults = textMap(switches.ioSetupTabFaults, value);
  if (name == "ioSetupNoSelectedState") switches.ioSetupNoSelectedState = value.get<bool>();
  if (name == "ioSetupRowIntervalMs") switches.ioSetupRowIntervalMs = value.get<std::int64_t>();
  if (name == "ioSetupRowsNeverSettle") switches.ioSetupRowsNeverSettle = value.get<bool>();
  if (name == "ioSetupEmptyOutputTab") switches.ioSetupEmptyOutputTab = value.get<bool>();
  if (name == "ioSetupCloseMeans") switches.ioSetupCloseMeans = textSet(value);
  if (name == "ioSetupCloseDelayMs") switches.ioSetupCloseDelayMs = value.get<std::int64_t>();
  if (name == "outputMenu") switches.outputMenu = value.get<std::string>();
  if (name == "searchOutputsOpenDelayMs") switches.searchOutputsOpenDelayMs = value.get<std::int64_t>();
  if (name == "searchOutputsNeverOpens") switches.searchOutputsNeverOpens = value.get<bool>();
  if (name == "routeEntriesMissing") switches.routeEntriesMissing = textSet(value);
  if (name == "routesRefused") switches.routesRefused = textSet(value);
  if (name == "routeAppliesToClickedOnly") switches.routeAppliesToClickedOnly = value.get<bool>();
  if (name == "outputValueSuffix") switches.outputValueSuffix = value.get<std::string>();
  if (name == "panSliderFaults") switches.panSliderFaults = textMap(switches.panSliderFaults, value);
  if (name == "stripSilenceOpenDelayMs") switches.stripSilenceOpenDelayMs = value.get<std::int64_t>();
  if (name == "stripSilenceCloseDelayMs") switches.stripSilenceCloseDelayMs = value.get<std::int64_t>();
  if (name == "stripSilenceNeverCloses") switches.stripSilenceNeverCloses = value.get<bool>();
  if (name == "stripSilenceSubrole") switches.stripSilenceSubrole = value.get<std::string>();
  // Fits an int, since checkPersistent let only 3 and 4 through.
  if (name == "stripSilenceSliders") switches.stripSilenceSliders = value.get<int>();
  if (name == "stripSilenceSliderFaults") {
    switches.stripSilenceSliderFaults = textMap(switches.stripSilenceSliderFaults, value);
  }
  if (name == "stripSilenceStrip") switches.stripSilenceStrip = value.get<std::string>();
  // Each group's current value is handed to its decode as the base, so the groups must be decoded
  // at this point and not when the update is read.
  if (name == "bounce") switches.bounce = BounceSwitches::decode(value, switches.bounce);
  if (name == "rendering") switches.rendering = RenderingSwitches::decode(value, switches.rendering);
  if (name == "trackMenu") switches.trackMenu = TrackMenuSwitches::decode(value, switches.trackMenu);
  if (name == "trackEdits") switches.trackEdits = TrackEditSwitches::decode(value, switches.trackEdits);
  if (name == "timeOperations") {
    switches.timeOperations = TimeOperationsSwitches::decode(value, switches.timeOperations);
  }
  if (name == "imports") switches.imports = ImportSwitches::decode(value, switches.imports);
  if (name == "scripting") switches.scripting = ScriptingSwitches::decode(value, switches.scripting);
}

// Collects into a local update and returns it only when the last member has passed, so one wrong
// member refuses the whole object and nothing is half applied.
SwitchUpdate SwitchUpdate::decode(const json& value) {
  if (!value.is_object()) refuse("switches must be a JSON object");
  SwitchUpdate update;
  for (const auto& [name, member] : value.items()) {
    if (name == "frontmost") {
      // Two forms share this name: an object waits for its trigger in `frontmostLater`, a text
      // names the application directly. Anything else is refused by textOf.
      if (member.is_object()) {
        update.frontmostLater = FrontmostSwitch::decode(member);
      } else {
        update.frontmost = textOf(member, name);
      }
    } else if (name == "unresponsiveMs") {
      update.unresponsiveMs = whole(member, name, 0, kMaxDelayMs);
    } else if (name == "dialogs") {
      if (!member.is_array()) refuse("dialogs must be a list");
      for (const auto& dialog : member) update.dialogs.push_back(DialogSwitch::decode(dialog));
    } else if (name == "orphanPopUp") {
      if (!member.is_object()) refuse("orphanPopUp must be an object");
      // Members left out keep the initial values of the struct, and the assignment after the loop
      // is made even for an empty object, so {} is a valid request. The two switches that follow
      // work the same way.
      OrphanPopUpSwitch orphan;
      for (const auto& [key, field] : member.items()) {
        if (key == "escapes") {
          orphan.escapes = static_cast<int>(whole(field, key, 0, 2));
        } else if (key == "x" || key == "y") {
          (key == "x" ? orphan.x : orphan.y) = static_cast<double>(whole(field, key, -100000, 100000));
        } else {
          refuse("unknown orphanPopUp member " + key);
        }
      }
      update.orphanPopUp = orphan;
    } else if (name == "popUpsUnlisted") {
      if (!member.is_object()) refuse("popUpsUnlisted must be an object");
      PopUpsUnlistedSwitch unlisted;
      for (const auto& [key, field] : member.items()) {
        if (key == "afterKeys") {
          // Starts at 1: a switch that waits for zero key presses is refused.
          unlisted.afterKeys = whole(field, key, 1, 1000000);
        } else if (key == "reads") {
          unlisted.reads = whole(field, key, 1, 1000);
        } else {
          refuse("unknown popUpsUnlisted member " + key);
        }
      }
      update.popUpsUnlisted = unlisted;
    } else if (name == "windowSharingControl") {
      if (!member.is_object()) refuse("windowSharingControl must be an object");
      WindowSharingSwitch sharing;
      for (const auto& [key, field] : member.items()) {
        if (key == "width") {
          // The range leaves just two widths, 160 and 161.
          sharing.width = static_cast<double>(whole(field, key, 160, 161));
        } else if (key == "buttons") {
          sharing.buttons = static_cast<int>(whole(field, key, 1, 2));
        } else if (key == "mark") {
          sharing.mark = textOf(field, key);
          if (sharing.mark != "identifier" && sharing.mark != "title" && sharing.mark != "value") {
            refuse("windowSharingControl's mark must be \"identifier\", \"title\" or \"value\"");
          }
        } else {
          refuse("unknown windowSharingControl member " + key);
        }
      }
      update.windowSharingControl = sharing;
    } else if (name == "ioSetupOpen") {
      update.ioSetupOpen = flag(member, name);
    } else if (name == "soloSafe") {
      // The list is held in a variable because both iterators below must come from the same
      // vector; calling texts twice would pair iterators of two different ones.
      const std::vector<std::string> names = texts(member, name);
      update.soloSafe = std::set<std::string>(names.begin(), names.end());
    } else {
      // The check must come before the value is stored, because applyTo reads what is stored
      // without testing it.
      checkPersistent(name, member);
      update.persistent[name] = member;
    }
  }
  return update;
}

// Writes the lasting switches only; frontmost, dialogs, unresponsiveMs and the other one-off
// members are left for the caller to carry out. A switch the update doesn't name keeps its value.
void SwitchUpdate::applyTo(UiSwitches& switches) const {
  for (const auto& [name, value] : persistent.items()) {
    if (name == "refuseActivations") {
      switches.refuseActivations = value.get<int>();
    } else if (name == "avidLinkStealsFront") {
      switches.avidLinkStealsFront = value.get<int>();
    } else if (name == "avidLinkRefusesHide") {
      switches.avidLinkRefusesHide = value.get<bool>();
    } else if (name == "deleteConfirmation") {
      switches.deleteConfirmation = value.get<bool>();
    } else if (name == "menuLanguage") {
      switches.menuLanguage = value.get<std::string>();
    } else if (name == "menuBarMenus") {
      switches.menuBarMenus = value.get<int>();
    } else if (name == "menuItems") {
      for (const auto& [path, mode] : value.items()) {
        // Dereferences the optional without a test, which holds only because checkPersistent
        // refused unknown modes. Entries for other paths stay, so a menu item is reset by sending
        // "normal" for its path.
        switches.menuItems[path] = *menuItemModeFromRawValue(mode.get<std::string>());
      }
    } else if (name == "scrollToTrackTechniques") {
      const auto list = value.get<std::vector<std::string>>();
      // Replaces the set: an update listing only "valueWrite" turns the other techniques off.
      switches.scrollToTrackTechniques = std::set<std::string>(list.begin(), list.end());
    } else if (name == "scrollToTrackOpenDelayMs") {
      switches.scrollToTrackOpenDelayMs = value.get<std::int64_t>();
    } else if (name == "scrollToTrackCloseDelayMs") {
      switches.scrollToTrackCloseDelayMs = value.get<std::int64_t>();
    } else if (name == "colorPaletteOpenDelayMs") {
      switches.colorPaletteOpenDelayMs = value.get<std::int64_t>();
    } else if (name == "colorPaletteCloseDelayMs") {
      switches.colorPaletteCloseDelayMs = value.get<std::int64_t>();
    } else if (name == "openDocumentDelayMs") {
      switches.openDocumentDelayMs = value.get<std::int64_t>();
    } else if (name == "loadingProgressMs") {
      switches.loadingProgressMs = value.get<std::int64_t>();
    } else if (name == "loadingProgressSubrole") {
      switches.loadingProgressSubrole = value.get<std::string>();
    } else if (name == "openRefusedButDone") {
      switches.openRefusedButDone = value.get<int>();
    } else if (name == "sessionReadableDelayMs") {
      switches.sessionReadableDelayMs = value.get<std::int64_t>();
    } else if (name == "quitDuringOpen") {
      switches.quitDuringOpen = value.get<bool>();
    } else if (name == "quitDelayMs") {
      switches.quitDelayMs = value.get<std::int64_t>();
    } else if (name == "noSessionText") {
      switches.noSessionText = value.get<std::string>();
    } else {
      // Lasting switches without a branch above end up here, so a new one can be added in either
      // place.
      applyLater(switches, name, value);
    }
  }
}

}  // namespace standin::ui
