// TimeOperationsSwitches: the fault and variant switches of the stand-in's meter and tempo windows
// ("Event" > "Time Operations" > "Change Meter..." and "Event" > "Tempo Operations" >
// "Constant..."), set as one member of the interface's switches ("timeOperations", see UiSwitches):
//
//   "timeOperations": {
//     "meterOpenDelayMs": 100,            // the Time Operations window shows this long after the menu press
//     "tempoOpenDelayMs": 100,            // the Tempo Operations window likewise
//     "meterTitle": "Time Operations",    // or "Change Meter"
//     "numeratorMissing": false,          // the meter window has no "nmnu" field
//     "revertingFields": {"nmnu": 1},     // per field ("stbr", "nmnu", "nmde", "tmst", "tmen", "tmpo"): the next
//                                         // n Returns in it revert the field whatever it holds (-1: every one)
//     "meterButton": "Apply",             // the meter window's confirming button: "Apply", "OK" or "none"
//     "tempoButton": "Apply",             // the tempo window's likewise
//     "tempoWithoutFullStop": false,      // the tempo field shows whole numbers ("120", not "120.0000")
//     "applicationChildOnly": false       // both windows are published only as application children, not in
//                                         // AXWindows
//   }
//
// Members absent keep their values; an unknown member or a wrong type is refused as a whole
// (std::invalid_argument). A plain value.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace standin::ui {

struct TimeOperationsSwitches {
  // The identifiers of the windows' text fields.
  static constexpr std::string_view kFieldIdentifiers[] = {"stbr", "nmnu", "nmde", "tmst", "tmen", "tmpo"};

  std::int64_t meterOpenDelayMs = 100;
  std::int64_t tempoOpenDelayMs = 100;
  std::string meterTitle = "Time Operations";
  bool numeratorMissing = false;
  std::map<std::string, std::int64_t, std::less<>> revertingFields;
  std::string meterButton = "Apply";
  std::string tempoButton = "Apply";
  bool tempoWithoutFullStop = false;
  bool applicationChildOnly = false;

  // Whether the next Return in the field `identifier` reverts it; counts that Return down.
  bool takeRevert(std::string_view identifier);

  // Reads a "timeOperations" object over `current`; throws std::invalid_argument.
  static TimeOperationsSwitches decode(const nlohmann::json& json, TimeOperationsSwitches current);
  static TimeOperationsSwitches decode(const nlohmann::json& json) { return decode(json, TimeOperationsSwitches()); }
  nlohmann::json encode() const;
};

}  // namespace standin::ui
