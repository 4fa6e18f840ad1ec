// ScriptingSwitches: the fault switches of the stand-in's scripting interface, set as one member of
// the interface's switches ("scripting", see UiSwitches), so that a program run takes through its
// scenario what an in-process test injects with ProToolsStandIn::injectError:
//
//   "scripting": {
//     "failCall": {"SetTrackMuteState": 2},  // the 2nd call of SetTrackMuteState from now fails, once
//                                            // ("PT_UnknownError"); every other call is answered
//     "refuse": ["RegisterConnection"],      // every call of these commands fails ([]: none)
//     "playWithoutRolling": false,           // TogglePlayState is taken and the transport stays stopped
//     "transportTokens": "TS_"               // or "TState_": the prefix GetTransportState spells its
//                                            // states with ("TState_TransportPlaying")
//   }
//
// Commands are named by their scripting names ("SetTrackSoloState"). Members absent keep their
// values; an unknown member, command or wrong type is refused as a whole (std::invalid_argument).
// A plain value; the interface model keeps the one in force and counts failCall down.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "VardaProToolsKit/Envelope/PTSLCommand.h"

namespace standin::ui {

struct ScriptingSwitches {
  using PTSLCommand = varda::protools::PTSLCommand;

  // Per command: how many calls from now until the one that fails (1: the next).
  std::map<PTSLCommand, std::int64_t> failCall;
  std::set<PTSLCommand> refuse;
  bool playWithoutRolling = false;
  std::string transportTokens = "TS_";

  // What the switches make of one call.
  struct Call {
    bool fails = false;
    bool playWithoutRolling = false;
    std::string transportTokens = "TS_";
  };
  // What becomes of this call of `command`, counting it towards failCall.
  Call take(PTSLCommand command);

  // Reads a "scripting" object over `current`; throws std::invalid_argument.
  static ScriptingSwitches decode(const nlohmann::json& json, ScriptingSwitches current);
  static ScriptingSwitches decode(const nlohmann::json& json) { return decode(json, ScriptingSwitches()); }
  nlohmann::json encode() const;
};

}  // namespace standin::ui
