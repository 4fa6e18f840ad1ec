/*
 * Turns a JSON object into typed fault switches and back, and tells the caller what those switches
 * do to a single call. Decoding works on a copy of the switches and throws on the first bad
 * member, so a caller's own value stays as it was. Taking a call is the one step that changes the
 * state: it uses up a pending failure.
 */
#include "StandIns/ProTools/UI/ScriptingSwitches.h"

#include <stdexcept>

#include "Platform/Coding/RawValueEnumeration.h"

namespace standin::ui {
namespace {

using nlohmann::json;
using varda::protools::PTSLCommand;

[[noreturn]] void refuseScripting(const std::string& message) {
  throw std::invalid_argument("scripting: " + message);
}

PTSLCommand commandNamed(const json& value, const std::string& switchName) {
  if (!value.is_string()) refuseScripting(switchName + " must name commands");
  const auto command = platform::fromRawValue<PTSLCommand>(value.get<std::string>());
  if (!command) refuseScripting(switchName + ": unknown command " + value.get<std::string>());
  return *command;
}

}  // namespace

// Must run once per call, since it counts. A command in refuse is still counted towards failCall.
ScriptingSwitches::Call ScriptingSwitches::take(PTSLCommand command) {
  Call call{refuse.contains(command), playWithoutRolling, transportTokens};
  // With failCall at 2, the first call leaves 1 and passes; the second reaches 0, fails and drops
  // the entry, so later calls find nothing to count.
  if (const auto found = failCall.find(command); found != failCall.end() && --found->second <= 0) {
    failCall.erase(found);
    call.fails = true;
  }
  return call;
}

ScriptingSwitches ScriptingSwitches::decode(const json& value, ScriptingSwitches s) {
  if (!value.is_object()) refuseScripting("the switches must be a JSON object");
  for (const auto& [name, member] : value.items()) {
    if (name == "failCall") {
      if (!member.is_object()) refuseScripting(name + " must map commands to call numbers");
      // A member that is present replaces the whole map instead of merging into it; an empty
      // object therefore cancels the pending failures.
      s.failCall.clear();
      for (const auto& [commandName, nth] : member.items()) {
        const auto command = commandNamed(commandName, name);
        // A count of 0 is refused because 1 already means the next call; a number such as 2.0 is
        // refused too, as it is not an integer in JSON.
        if (!nth.is_number_integer() || nth.get<std::int64_t>() < 1) {
          refuseScripting(name + " must count calls from 1");
        }
        s.failCall[command] = nth.get<std::int64_t>();
      }
    } else if (name == "refuse") {
      if (!member.is_array()) refuseScripting(name + " must be a list of commands");
      s.refuse.clear();
      for (const auto& entry : member) s.refuse.insert(commandNamed(entry, name));
    } else if (name == "playWithoutRolling") {
      if (!member.is_boolean()) refuseScripting(name + " must be true or false");
      s.playWithoutRolling = member.get<bool>();
    } else if (name == "transportTokens") {
      if (!member.is_string() || (member != "TS_" && member != "TState_")) {
        refuseScripting(name + " must be \"TS_\" or \"TState_\"");
      }
      s.transportTokens = member.get<std::string>();
    } else {
      refuseScripting("unknown switch " + name);
    }
  }
  return s;
}

// Writes out all four members. The failCall numbers are the calls still left, not those first set.
json ScriptingSwitches::encode() const {
  json fails = json::object();
  for (const auto& [command, nth] : failCall) fails[std::string(platform::rawValue(command))] = nth;
  json refused = json::array();
  for (const auto command : refuse) refused.push_back(std::string(platform::rawValue(command)));
  return json{{"failCall", fails},
              {"refuse", refused},
              {"playWithoutRolling", playWithoutRolling},
              {"transportTokens", transportTokens}};
}

}  // namespace standin::ui
