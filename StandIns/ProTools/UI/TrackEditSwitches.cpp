/*
 * Translates the track editing switches from JSON and back. decode hands each member to a checker
 * for its kind (whole number, delay, flag, choice or list of check boxes) and stores the result in
 * its own copy of the switches. Every checker throws on a bad value, so a caller gets either a
 * fully updated copy or an exception, never a half-applied set. encode writes all the switches
 * under the names decode reads, so the two lists of names must be kept in step.
 */
#include "StandIns/ProTools/UI/TrackEditSwitches.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace standin::ui {
namespace {

using nlohmann::json;

// The ceiling for every delay and busy time here: 24 * 3600 * 1000 = 86,400,000 ms, one day.
constexpr std::int64_t kMaxEditDelayMs = 24LL * 3600 * 1000;

[[noreturn]] void refuseEdit(const std::string& message) { throw std::invalid_argument("trackEdits: " + message); }

// Both limits are allowed values. A number written with a fraction, even 3.0, is refused, because
// the JSON library holds it as floating point.
std::int64_t editWhole(const json& value, const std::string& name, std::int64_t low, std::int64_t high) {
  if (!value.is_number_integer()) refuseEdit(name + " must be a whole number");
  const auto n = value.get<std::int64_t>();
  if (n < low || n > high) refuseEdit(name + " must lie within " + std::to_string(low) + " … " + std::to_string(high));
  return n;
}

std::int64_t editDelay(const json& value, const std::string& name) { return editWhole(value, name, 0, kMaxEditDelayMs); }

bool editFlag(const json& value, const std::string& name) {
  if (!value.is_boolean()) refuseEdit(name + " must be true or false");
  return value.get<bool>();
}

// The match is exact, including letter case: "perTrack" passes where it is allowed, "pertrack"
// throws.
std::string editChoice(const json& value, const std::string& name, std::initializer_list<std::string_view> allowed) {
  if (!value.is_string()) refuseEdit(name + " must be a text");
  const auto text = value.get<std::string>();
  if (std::find(allowed.begin(), allowed.end(), text) == allowed.end()) refuseEdit(name + " cannot be \"" + text + "\"");
  return text;
}

// Titles must match kDuplicateCheckboxes letter for letter. A title listed twice counts once
// because the result is a set, and an empty list gives an empty set, which puts all the check
// boxes back.
std::set<std::string> duplicateCheckboxes(const json& value, const std::string& name) {
  if (!value.is_array()) refuseEdit(name + " must be a list of texts");
  std::set<std::string> result;
  for (const auto& entry : value) {
    if (!entry.is_string()) refuseEdit(name + " must be a list of texts");
    const auto title = entry.get<std::string>();
    const auto& known = TrackEditSwitches::kDuplicateCheckboxes;
    if (std::find(std::begin(known), std::end(known), title) == std::end(known)) {
      refuseEdit(name + " names no such check box: " + title);
    }
    result.insert(title);
  }
  return result;
}

}  // namespace

// The switches come in by value, so members absent from the object keep what the caller passed,
// and a throw halfway through leaves the caller's own object as it was.
TrackEditSwitches TrackEditSwitches::decode(const json& value, TrackEditSwitches s) {
  if (!value.is_object()) refuseEdit("the switches must be a JSON object");
  for (const auto& [name, member] : value.items()) {
    if (name == "duplicateOpenDelayMs") {
      s.duplicateOpenDelayMs = editDelay(member, name);
    } else if (name == "duplicateCount") {
      s.duplicateCount = editChoice(member, name, {"settable", "typingOnly", "keepsValue"});
    } else if (name == "duplicateMissingCheckboxes") {
      s.duplicateMissingCheckboxes = duplicateCheckboxes(member, name);
    } else if (name == "duplicateNoOk") {
      s.duplicateNoOk = editFlag(member, name);
    } else if (name == "duplicateCloseDelayMs") {
      s.duplicateCloseDelayMs = editDelay(member, name);
    } else if (name == "duplicateNeverCloses") {
      s.duplicateNeverCloses = editFlag(member, name);
    } else if (name == "duplicateBusyMs") {
      s.duplicateBusyMs = editDelay(member, name);
    } else if (name == "duplicateMakesAtMost") {
      s.duplicateMakesAtMost = editWhole(member, name, -1, 1000000);
    } else if (name == "widthConfirmation") {
      s.widthConfirmation = editChoice(member, name, {"once", "perTrack", "none"});
    } else if (name == "widthConfirmationDelayMs") {
      s.widthConfirmationDelayMs = editDelay(member, name);
    } else if (name == "widthOkIgnored") {
      s.widthOkIgnored = editFlag(member, name);
    } else if (name == "widthConvertsFirst") {
      // The range starts at -1 because a negative value lifts the limit, while 0 is a real limit:
      // TrackWidthConfirmation tests index < limit, so with 0 not even the first track converts.
      s.widthConvertsFirst = editWhole(member, name, -1, 1000000);
    } else if (name == "widthBusyMs") {
      s.widthBusyMs = editDelay(member, name);
    } else if (name == "pasteConfirmation") {
      s.pasteConfirmation = editFlag(member, name);
    } else if (name == "pasteConfirmationDelayMs") {
      s.pasteConfirmationDelayMs = editDelay(member, name);
    } else if (name == "failPastes") {
      s.failPastes = editWhole(member, name, 0, 1000000);
    } else if (name == "presetRecallBusyMs") {
      s.presetRecallBusyMs = editDelay(member, name);
    } else {
      // An unknown name throws instead of being skipped, so a misspelled switch cannot pass for
      // one that was set.
      refuseEdit("unknown switch " + name);
    }
  }
  return s;
}

json TrackEditSwitches::encode() const {
  // The set of missing check boxes becomes a JSON array in sorted order, which duplicateCheckboxes
  // reads back. A new switch needs an entry here and a branch in decode.
  return json{{"duplicateOpenDelayMs", duplicateOpenDelayMs},
              {"duplicateCount", duplicateCount},
              {"duplicateMissingCheckboxes", duplicateMissingCheckboxes},
              {"duplicateNoOk", duplicateNoOk},
              {"duplicateCloseDelayMs", duplicateCloseDelayMs},
              {"duplicateNeverCloses", duplicateNeverCloses},
              {"duplicateBusyMs", duplicateBusyMs},
              {"duplicateMakesAtMost", duplicateMakesAtMost},
              {"widthConfirmation", widthConfirmation},
              {"widthConfirmationDelayMs", widthConfirmationDelayMs},
              {"widthOkIgnored", widthOkIgnored},
              {"widthConvertsFirst", widthConvertsFirst},
              {"widthBusyMs", widthBusyMs},
              {"pasteConfirmation", pasteConfirmation},
              {"pasteConfirmationDelayMs", pasteConfirmationDelayMs},
              {"failPastes", failPastes},
              {"presetRecallBusyMs", presetRecallBusyMs}};
}

}  // namespace standin::ui
