// ImportSwitches: the variant and fault switches of the stand-in's imports, set as one member of the
// interface's switches ("imports", see UiSwitches): how an audio Import names the tracks it makes
// and answers, and the busy windows after an audio Import and an Import of session data.
//
//   "imports": {
//     "formatWord": false,                  // an audio Import names each new track with its channel-format
//                                           // word: "Kick (Mono)", "Kick (Stereo)"
//     "duplicateIdentifiers": ["Kick.wav"], // files (by file name; "*": every file) whose embedded unique
//                                           // identifier is already in the session: the Import answers a
//                                           // warning "<file> has the same unique identifier as a file
//                                           // already in this session" and makes no track for it (its clip
//                                           // goes to the clip list only)
//     "audioBusyMs": 0,                     // a "Progress" window shows this long after an audio Import
//     "sessionDataBusyMs": 0,               // likewise after an Import of session data
//     "newTrackHeightStep": 3               // the height step (0 micro ... 6 extreme) of the tracks an
//                                           // audio Import makes, as the workstation gives new tracks
//                                           // the height last used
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

struct ImportSwitches {
  // The name in duplicateIdentifiers that stands for every file.
  static constexpr std::string_view kEveryFile = "*";

  bool formatWord = false;
  std::set<std::string, std::less<>> duplicateIdentifiers;
  std::int64_t audioBusyMs = 0;
  std::int64_t sessionDataBusyMs = 0;
  std::int64_t newTrackHeightStep = 3;

  // Whether the file named `fileName` carries a unique identifier already in the session.
  bool duplicateIdentifier(std::string_view fileName) const {
    return duplicateIdentifiers.contains(kEveryFile) || duplicateIdentifiers.contains(fileName);
  }

  // Reads an "imports" object over `current`; throws std::invalid_argument.
  static ImportSwitches decode(const nlohmann::json& json, ImportSwitches current);
  static ImportSwitches decode(const nlohmann::json& json) { return decode(json, ImportSwitches()); }
  nlohmann::json encode() const;
};

}  // namespace standin::ui
