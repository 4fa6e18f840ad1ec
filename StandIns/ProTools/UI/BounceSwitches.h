// BounceSwitches: the fault and variant switches of the stand-in's Bounce Mix dialog and its
// progress window, set as one member of the interface's switches ("bounce", see UiSwitches):
//
//   "bounce": {
//     "dialogOpenDelayMs": 300,         // the dialog shows this long after the menu press
//     "dialogNeverAppears": false,      // the menu press is taken and no dialog shows
//     "fileNameSettable": true,         // false: writing the file name's AXValue changes nothing
//                                       // (attributeUnsupported); only clicking and typing do
//     "popUpMenuDelayMs": 0,            // a pressed pop-up's menu shows this long after the press
//     "popUpsMissing": ["bitDepth"],    // pop-ups left out ("mixSource", "fileType", "fileFormat",
//                                       // "bitDepth", "sampleRate")
//     "popUpFaults": {"fileFormat": "itemInert"},  // per pop-up: "menuNeverOpens", "itemInert" (a
//                                       // chosen item closes the menu and changes nothing),
//                                       // "secondAttempt" (the first choice changes nothing, later ones do)
//     "missingItems": ["Multiple mono"],   // entry titles no menu lists
//     "checkboxFaults": {"Offline": "secondPress"},  // per box ("Offline", "Add MP3", "Bypass
//                                       // Effects"): "unreadable" (no AXValue), "secondPress" (the
//                                       // first press changes nothing), "stuck" (no press changes
//                                       // it), "missing" (the box is left out)
//     "bypassTitle": "Bypass Effects",  // or "Bypass Processing"
//     "noDefaultButton": false,         // the dialog answers no AXDefaultButton
//     "confirmTitle": "Bounce",         // or "OK": the confirm button's title
//     "confirmCloseDelayMs": 0,         // the dialog goes this long after the confirmation
//     "confirmNeverCloses": false,      // the confirmation is taken and the dialog stays, bouncing nothing
//     "confirmation": "bounces",        // what the confirmation starts once the dialog has closed:
//                                       // "bounces", "rendersNothing" (no bounce: no progress window, no
//                                       // file), "alert" (no bounce; an untitled alert with an "OK" button
//                                       // says why)
//     "progressDelayMs": 0,             // the progress window shows this long after the bounce starts
//     "progressNeverShows": false,      // the bounce runs without a progress window
//     "progressTextOnlyDialog": false,  // the progress window is an "AXDialog" with its text and no
//                                       // progress indicator
//     "progressLingerMs": 0,            // the progress window stays this long after the files are complete
//     "minimumProgressMs": 300          // a progress window stays up at least this long
//   }
//
// Members absent keep their values; an unknown member or a wrong type is refused as a whole
// (std::invalid_argument). A plain value.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace standin::ui {

struct BounceSwitches {
  // The pop-ups' names, in the dialog's order.
  static constexpr std::string_view kPopUps[] = {"mixSource", "fileType", "fileFormat", "bitDepth", "sampleRate"};
  static constexpr std::string_view kCheckboxes[] = {"Offline", "Add MP3", "Bypass Effects"};

  std::int64_t dialogOpenDelayMs = 300;
  bool dialogNeverAppears = false;
  bool fileNameSettable = true;
  std::int64_t popUpMenuDelayMs = 0;
  std::set<std::string> popUpsMissing;
  std::map<std::string, std::string> popUpFaults;
  std::set<std::string> missingItems;
  std::map<std::string, std::string> checkboxFaults;
  std::string bypassTitle = "Bypass Effects";
  bool noDefaultButton = false;
  std::string confirmTitle = "Bounce";
  std::int64_t confirmCloseDelayMs = 0;
  bool confirmNeverCloses = false;
  std::string confirmation = "bounces";
  std::int64_t progressDelayMs = 0;
  bool progressNeverShows = false;
  bool progressTextOnlyDialog = false;
  std::int64_t progressLingerMs = 0;
  std::int64_t minimumProgressMs = 300;

  // The fault of pop-up `name` or check box `title` ("" when none).
  std::string popUpFault(std::string_view name) const;
  std::string checkboxFault(std::string_view title) const;

  // Reads a "bounce" object over `current`; throws std::invalid_argument.
  static BounceSwitches decode(const nlohmann::json& json, BounceSwitches current);
  static BounceSwitches decode(const nlohmann::json& json) { return decode(json, BounceSwitches()); }
  nlohmann::json encode() const;
};

}  // namespace standin::ui
