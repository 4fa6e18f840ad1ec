/*
 * Turns a JSON object into bounce switches and back. decode walks the members and hands each to a
 * helper for its kind (delay, flag, text, set or fault map), which checks the type and the allowed
 * values before anything is stored. A refusal leaves by exception, and since decode works on its
 * own copy, the caller's switches stay as they were. Sets are replaced whole, while fault maps are
 * merged entry by entry.
 */
#include "StandIns/ProTools/UI/BounceSwitches.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <stdexcept>

namespace standin::ui {
namespace {

using nlohmann::json;

// The upper bound is inclusive: 86400000 (24 hours) passes and 86400001 is refused.
constexpr std::int64_t kMaxBounceDelayMs = 24LL * 3600 * 1000;

// Never returns, so the helpers can read the value right after their type check without an else
// branch.
[[noreturn]] void refuseBounce(const std::string& message) { throw std::invalid_argument("bounce: " + message); }

// A number written with a fraction, even 300.0, is not an integer to the JSON library and is
// refused. An unsigned value too large for 64 signed bits turns negative in the conversion, so the
// range check catches it too: 18446744073709551615 becomes -1.
std::int64_t bounceDelay(const json& value, const std::string& name) {
  if (!value.is_number_integer()) refuseBounce(name + " must be a whole number");
  const auto ms = value.get<std::int64_t>();
  if (ms < 0 || ms > kMaxBounceDelayMs) refuseBounce(name + " must lie within 0 … " + std::to_string(kMaxBounceDelayMs));
  return ms;
}

bool bounceFlag(const json& value, const std::string& name) {
  if (!value.is_boolean()) refuseBounce(name + " must be true or false");
  return value.get<bool>();
}

// An empty `allowed` list means that any text will do; bounceTexts relies on this and applies its
// own test afterwards. Matching is exact, including case.
std::string bounceText(const json& value, const std::string& name, std::initializer_list<std::string_view> allowed) {
  if (!value.is_string()) refuseBounce(name + " must be a text");
  const auto text = value.get<std::string>();
  if (allowed.size() > 0 && std::find(allowed.begin(), allowed.end(), text) == allowed.end()) {
    refuseBounce(name + " cannot be \"" + text + "\"");
  }
  return text;
}

// The array is taken by reference so that its length N is deduced; a name added to kPopUps or
// kCheckboxes is then accepted without a change here.
template <std::size_t N>
bool bounceKnown(const std::string_view (&names)[N], const std::string& name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Builds a fresh set, so the given list replaces the former one: an empty list clears it, and a
// title listed twice is kept once.
std::set<std::string> bounceTexts(const json& value, const std::string& name,
                                  const std::function<bool(const std::string&)>& allowed) {
  if (!value.is_array()) refuseBounce(name + " must be a list of texts");
  std::set<std::string> result;
  for (const auto& entry : value) {
    const auto text = bounceText(entry, name, {});
    if (!allowed(text)) refuseBounce(name + " cannot hold \"" + text + "\"");
    result.insert(text);
  }
  return result;
}

// Merges into `current`, which is a copy, so a refusal halfway leaves the caller's map untouched.
// With {"fileType": "itemInert"} set, reading {"bitDepth": "menuNeverOpens"} leaves both faults in
// force. An entry is not removed by leaving it out; it is switched off by giving it "none".
std::map<std::string, std::string> bounceFaults(const json& value, const std::string& name,
                                                const std::function<bool(const std::string&)> known,
                                                std::initializer_list<std::string_view> faults,
                                                std::map<std::string, std::string> current) {
  if (!value.is_object()) refuseBounce(name + " must map names to faults");
  for (const auto& [key, fault] : value.items()) {
    if (!known(key)) refuseBounce(name + " names no such control: " + key);
    current[key] = bounceText(fault, name, faults);
  }
  return current;
}

}  // namespace

// A stored "none" and a missing entry both come back as an empty string, so callers have one case
// to test.
std::string BounceSwitches::popUpFault(std::string_view name) const {
  const auto it = popUpFaults.find(std::string(name));
  return it == popUpFaults.end() || it->second == "none" ? std::string() : it->second;
}

std::string BounceSwitches::checkboxFault(std::string_view title) const {
  const auto it = checkboxFaults.find(std::string(title));
  return it == checkboxFaults.end() || it->second == "none" ? std::string() : it->second;
}

// `s` arrives by value holding the current switches, and members the object lacks pass through
// unchanged. A new switch needs a branch here and a line in encode(), or it will be refused as
// unknown or lost on writing.
BounceSwitches BounceSwitches::decode(const json& value, BounceSwitches s) {
  if (!value.is_object()) refuseBounce("the switches must be a JSON object");
  const auto isPopUp = [](const std::string& name) { return bounceKnown(kPopUps, name); };
  const auto isCheckbox = [](const std::string& name) { return bounceKnown(kCheckboxes, name); };
  for (const auto& [name, member] : value.items()) {
    if (name == "dialogOpenDelayMs") {
      s.dialogOpenDelayMs = bounceDelay(member, name);
    } else if (name == "dialogNeverAppears") {
      s.dialogNeverAppears = bounceFlag(member, name);
    } else if (name == "fileNameSettable") {
      s.fileNameSettable = bounceFlag(member, name);
    } else if (name == "popUpMenuDelayMs") {
      s.popUpMenuDelayMs = bounceDelay(member, name);
    } else if (name == "popUpsMissing") {
      s.popUpsMissing = bounceTexts(member, name, isPopUp);
    } else if (name == "popUpFaults") {
      // The present map goes in as the base of the merge; without it, pop-ups not named in this
      // object would lose their faults.
      s.popUpFaults = bounceFaults(member, name, isPopUp, {"none", "menuNeverOpens", "itemInert", "secondAttempt"},
                                   s.popUpFaults);
    } else if (name == "missingItems") {
      // Entry titles are not checked against a list, so a misspelt title is accepted and simply
      // matches no entry.
      s.missingItems = bounceTexts(member, name, [](const std::string&) { return true; });
    } else if (name == "checkboxFaults") {
      s.checkboxFaults = bounceFaults(member, name, isCheckbox, {"none", "unreadable", "secondPress", "stuck", "missing"},
                                      s.checkboxFaults);
    } else if (name == "bypassTitle") {
      s.bypassTitle = bounceText(member, name, {"Bypass Effects", "Bypass Processing"});
    } else if (name == "noDefaultButton") {
      s.noDefaultButton = bounceFlag(member, name);
    } else if (name == "confirmTitle") {
      s.confirmTitle = bounceText(member, name, {"Bounce", "OK"});
    } else if (name == "confirmCloseDelayMs") {
      s.confirmCloseDelayMs = bounceDelay(member, name);
    } else if (name == "confirmNeverCloses") {
      s.confirmNeverCloses = bounceFlag(member, name);
    } else if (name == "confirmation") {
      s.confirmation = bounceText(member, name, {"bounces", "rendersNothing", "alert"});
    } else if (name == "progressDelayMs") {
      s.progressDelayMs = bounceDelay(member, name);
    } else if (name == "progressNeverShows") {
      s.progressNeverShows = bounceFlag(member, name);
    } else if (name == "progressTextOnlyDialog") {
      s.progressTextOnlyDialog = bounceFlag(member, name);
    } else if (name == "progressLingerMs") {
      s.progressLingerMs = bounceDelay(member, name);
    } else if (name == "minimumProgressMs") {
      s.minimumProgressMs = bounceDelay(member, name);
    } else {
      refuseBounce("unknown switch " + name);
    }
  }
  return s;
}

// Writes every switch, defaults included, under the names decode() reads. Decoded over default
// switches, the result gives the same values again; decoded over switches with further faults,
// those faults stay, because the maps merge.
json BounceSwitches::encode() const {
  return json{{"dialogOpenDelayMs", dialogOpenDelayMs},
              {"dialogNeverAppears", dialogNeverAppears},
              {"fileNameSettable", fileNameSettable},
              {"popUpMenuDelayMs", popUpMenuDelayMs},
              {"popUpsMissing", popUpsMissing},
              {"popUpFaults", popUpFaults},
              {"missingItems", missingItems},
              {"checkboxFaults", checkboxFaults},
              {"bypassTitle", bypassTitle},
              {"noDefaultButton", noDefaultButton},
              {"confirmTitle", confirmTitle},
              {"confirmCloseDelayMs", confirmCloseDelayMs},
              {"confirmNeverCloses", confirmNeverCloses},
              {"confirmation", confirmation},
              {"progressDelayMs", progressDelayMs},
              {"progressNeverShows", progressNeverShows},
              {"progressTextOnlyDialog", progressTextOnlyDialog},
              {"progressLingerMs", progressLingerMs},
              {"minimumProgressMs", minimumProgressMs}};
}

}  // namespace standin::ui
