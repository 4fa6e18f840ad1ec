/*
 * Reads the "imports" object into a switches value and writes such a value back as JSON. Decoding
 * works on its own copy and throws at the first unknown name or bad value, so the caller's
 * switches stay as they were when an object is refused. Encoding uses the same five names that
 * decoding accepts.
 */
#include "StandIns/ProTools/UI/ImportSwitches.h"

#include <stdexcept>

namespace standin::ui {
namespace {

using nlohmann::json;

// 24 hours, or 86400000 ms; the LL suffix makes the product a 64-bit one.
constexpr std::int64_t kMaxImportBusyMs = 24LL * 3600 * 1000;

[[noreturn]] void refuseImports(const std::string& message) { throw std::invalid_argument("imports: " + message); }

// A number written as 500.0 is refused too, because the JSON library holds it as floating point,
// not as an integer.
std::int64_t importBusy(const json& value, const std::string& name) {
  if (!value.is_number_integer()) refuseImports(name + " must be a whole number");
  const auto n = value.get<std::int64_t>();
  if (n < 0 || n > kMaxImportBusyMs) refuseImports(name + " must lie within 0 … " + std::to_string(kMaxImportBusyMs));
  return n;
}

}  // namespace

ImportSwitches ImportSwitches::decode(const json& value, ImportSwitches s) {
  if (!value.is_object()) refuseImports("the switches must be a JSON object");
  for (const auto& [name, member] : value.items()) {
    if (name == "formatWord") {
      if (!member.is_boolean()) refuseImports(name + " must be true or false");
      s.formatWord = member.get<bool>();
    } else if (name == "duplicateIdentifiers") {
      if (!member.is_array()) refuseImports(name + " must be a list of file names");
      // The given list replaces the earlier one, so an empty list removes every name.
      s.duplicateIdentifiers.clear();
      for (const auto& entry : member) {
        if (!entry.is_string()) refuseImports(name + " must be a list of file names");
        s.duplicateIdentifiers.insert(entry.get<std::string>());
      }
    } else if (name == "audioBusyMs") {
      s.audioBusyMs = importBusy(member, name);
    } else if (name == "sessionDataBusyMs") {
      s.sessionDataBusyMs = importBusy(member, name);
    } else if (name == "newTrackHeightStep") {
      // The type test must come first: get on a string would throw the JSON library's own
      // exception instead of std::invalid_argument.
      if (!member.is_number_integer() || member.get<std::int64_t>() < 0 || member.get<std::int64_t>() > 6) {
        refuseImports(name + " must be a whole number within 0 … 6");
      }
      s.newTrackHeightStep = member.get<std::int64_t>();
    } else {
      refuseImports("unknown switch " + name);
    }
  }
  return s;
}

json ImportSwitches::encode() const {
  return json{{"formatWord", formatWord},
              {"duplicateIdentifiers", duplicateIdentifiers},
              {"audioBusyMs", audioBusyMs},
              {"sessionDataBusyMs", sessionDataBusyMs},
              {"newTrackHeightStep", newTrackHeightStep}};
}

}  // namespace standin::ui
