/*
 * Translates the time operations switches from and to JSON and counts down the field reverts while
 * they are in use. decode() lays the named members over a given set of switches and passes each
 * through a checker for its kind. The first member that fails ends the decoding with
 * std::invalid_argument, whose message names the problem. encode() writes the same member names,
 * so a new switch has to be added to both.
 */
#include "StandIns/ProTools/UI/TimeOperationsSwitches.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace standin::ui {
namespace {

using nlohmann::json;

// One day, 86,400,000 ms.
constexpr std::int64_t kMaxTimeOperationsDelayMs = 24LL * 3600 * 1000;

[[noreturn]] void refuseTimeOperations(const std::string& message) {
  throw std::invalid_argument("timeOperations: " + message);
}

// Both bounds are allowed. A number written with a fraction, such as 5.0, is refused too, because
// the JSON library stores it as floating point.
std::int64_t timeOperationsWhole(const json& value, const std::string& name, std::int64_t low, std::int64_t high) {
  if (!value.is_number_integer()) refuseTimeOperations(name + " must be a whole number");
  const auto n = value.get<std::int64_t>();
  if (n < low || n > high) {
    refuseTimeOperations(name + " must lie within " + std::to_string(low) + " … " + std::to_string(high));
  }
  return n;
}

bool timeOperationsFlag(const json& value, const std::string& name) {
  if (!value.is_boolean()) refuseTimeOperations(name + " must be true or false");
  return value.get<bool>();
}

// The comparison is exact, including case: "apply" is refused where "Apply" is allowed.
std::string timeOperationsChoice(const json& value, const std::string& name,
                                 std::initializer_list<std::string_view> allowed) {
  if (!value.is_string()) refuseTimeOperations(name + " must be a text");
  const auto text = value.get<std::string>();
  if (std::find(allowed.begin(), allowed.end(), text) == allowed.end()) {
    refuseTimeOperations(name + " cannot be \"" + text + "\"");
  }
  return text;
}

// Maps a field to the number of reverts left: -1 for no end, 0 for none, otherwise that many.
std::map<std::string, std::int64_t, std::less<>> decodeRevertingFields(const json& value, const std::string& name) {
  if (!value.is_object()) refuseTimeOperations(name + " must map field identifiers to counts");
  std::map<std::string, std::int64_t, std::less<>> result;
  for (const auto& [field, count] : value.items()) {
    const auto& known = TimeOperationsSwitches::kFieldIdentifiers;
    if (std::find(std::begin(known), std::end(known), field) == std::end(known)) {
      // An unknown field is refused rather than stored, since an entry under a misspelled name
      // would never take effect.
      refuseTimeOperations(name + " names no such field: " + field);
    }
    // The dotted name lets the message point at the entry inside the object.
    result[field] = timeOperationsWhole(count, name + "." + field, -1, 1000000);
  }
  return result;
}

}  // namespace

// Asks and consumes in one call, so call it once per revert decision. A count of 2 answers true,
// true, then false; a negative count is not decremented and answers true every time.
bool TimeOperationsSwitches::takeRevert(std::string_view identifier) {
  const auto it = revertingFields.find(identifier);
  if (it == revertingFields.end() || it->second == 0) return false;
  if (it->second > 0) --it->second;
  return true;
}

// `s` is a copy holding the starting values: members absent from the JSON keep them, and an
// exception halfway leaves the caller's switches unchanged.
TimeOperationsSwitches TimeOperationsSwitches::decode(const json& value, TimeOperationsSwitches s) {
  if (!value.is_object()) refuseTimeOperations("the switches must be a JSON object");
  for (const auto& [name, member] : value.items()) {
    if (name == "meterOpenDelayMs") {
      s.meterOpenDelayMs = timeOperationsWhole(member, name, 0, kMaxTimeOperationsDelayMs);
    } else if (name == "tempoOpenDelayMs") {
      s.tempoOpenDelayMs = timeOperationsWhole(member, name, 0, kMaxTimeOperationsDelayMs);
    } else if (name == "meterTitle") {
      s.meterTitle = timeOperationsChoice(member, name, {"Time Operations", "Change Meter"});
    } else if (name == "numeratorMissing") {
      s.numeratorMissing = timeOperationsFlag(member, name);
    } else if (name == "revertingFields") {
      // Replaces the whole map instead of merging, so a field missing from the new object no
      // longer reverts.
      s.revertingFields = decodeRevertingFields(member, name);
    } else if (name == "meterButton") {
      s.meterButton = timeOperationsChoice(member, name, {"Apply", "OK", "none"});
    } else if (name == "tempoButton") {
      s.tempoButton = timeOperationsChoice(member, name, {"Apply", "OK", "none"});
    } else if (name == "tempoWithoutFullStop") {
      s.tempoWithoutFullStop = timeOperationsFlag(member, name);
    } else if (name == "applicationChildOnly") {
      s.applicationChildOnly = timeOperationsFlag(member, name);
    } else {
      refuseTimeOperations("unknown switch " + name);
    }
  }
  return s;
}

json TimeOperationsSwitches::encode() const {
  // Made an object explicitly, so that an empty map is written as {} and not as null, which
  // decode() would refuse. The counts are those still left, not those first set.
  json reverting = json::object();
  for (const auto& [field, count] : revertingFields) reverting[field] = count;
  return json{{"meterOpenDelayMs", meterOpenDelayMs},
              {"tempoOpenDelayMs", tempoOpenDelayMs},
              {"meterTitle", meterTitle},
              {"numeratorMissing", numeratorMissing},
              {"revertingFields", reverting},
              {"meterButton", meterButton},
              {"tempoButton", tempoButton},
              {"tempoWithoutFullStop", tempoWithoutFullStop},
              {"applicationChildOnly", applicationChildOnly}};
}

}  // namespace standin::ui
