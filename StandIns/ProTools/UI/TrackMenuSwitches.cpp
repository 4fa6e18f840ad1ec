/*
 * Reads the track menu switches from JSON over a copy of the current ones, and writes them back
 * out. Each member passes a check of its type and range before it is stored, and the first bad one
 * throws, so the caller never receives a partly updated set. encode uses the same member names as
 * decode, which lets its output be read back.
 */
#include "StandIns/ProTools/UI/TrackMenuSwitches.h"

#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace standin::ui {
namespace {

using nlohmann::json;

[[noreturn]] void refuseTrackMenu(const std::string& message) { throw std::invalid_argument("trackMenu: " + message); }

bool trackMenuFlag(const json& value, const std::string& name) {
  if (!value.is_boolean()) refuseTrackMenu(name + " must be true or false");
  return value.get<bool>();
}

// The lower limit is fixed at 0, so unlike some of the track editing switches these have no
// negative value for "no limit".
std::int64_t trackMenuWhole(const json& value, const std::string& name, std::int64_t high) {
  if (!value.is_number_integer()) refuseTrackMenu(name + " must be a whole number");
  const auto n = value.get<std::int64_t>();
  if (n < 0 || n > high) refuseTrackMenu(name + " must lie within 0 … " + std::to_string(high));
  return n;
}

// Returns on the first exact match. The refusal after the loop never returns, which is why no
// return statement follows it.
std::string trackMenuWord(const json& value, const std::string& name, std::initializer_list<std::string_view> allowed) {
  if (!value.is_string()) refuseTrackMenu(name + " must be a text");
  const auto word = value.get<std::string>();
  for (const auto candidate : allowed) {
    if (word == candidate) return word;
  }
  refuseTrackMenu(name + " cannot be \"" + word + "\"");
}

}  // namespace

TrackMenuSwitches TrackMenuSwitches::decode(const json& value, TrackMenuSwitches current) {
  if (!value.is_object()) refuseTrackMenu("must be an object");
  for (const auto& [name, member] : value.items()) {
    if (name == "opensBy") {
      current.opensBy = trackMenuWord(member, name, {"both", "rightClick", "never"});
    } else if (name == "submenuAsWindow") {
      current.submenuAsWindow = trackMenuFlag(member, name);
    } else if (name == "menuAway") {
      current.menuAway = trackMenuFlag(member, name);
    } else if (name == "topLevelFoldersOnly") {
      current.topLevelFoldersOnly = trackMenuFlag(member, name);
    } else if (name == "entryPrefix") {
      current.entryPrefix = trackMenuWord(member, name, {"none", "number", "bullet"});
    } else if (name == "extraEntries") {
      if (!member.is_array()) refuseTrackMenu("extraEntries must be a list of texts");
      // Gathered in a local list first and then put in place of the old one: the new entries
      // replace earlier ones rather than add to them, and an empty list clears them.
      std::vector<std::string> entries;
      for (const auto& entry : member) {
        // The type is tested first because get<std::string>() throws the JSON library's own
        // exception on anything but a text.
        if (!entry.is_string() || entry.get<std::string>().empty()) {
          refuseTrackMenu("extraEntries must be a list of texts");
        }
        entries.push_back(entry.get<std::string>());
      }
      current.extraEntries = std::move(entries);
    } else if (name == "commitDoesNothing") {
      current.commitDoesNothing = trackMenuFlag(member, name);
    } else if (name == "landsElsewhere") {
      current.landsElsewhere = trackMenuFlag(member, name);
    } else if (name == "moveOutsStuck") {
      // The limit of 1000000 is checked before the cast, so the value fits an int.
      current.moveOutsStuck = static_cast<int>(trackMenuWhole(member, name, 1000000));
    } else if (name == "nameControlMovesMs") {
      current.nameControlMovesMs = trackMenuWhole(member, name, 24LL * 3600 * 1000);
    } else {
      refuseTrackMenu("unknown member " + name);
    }
  }
  return current;
}

json TrackMenuSwitches::encode() const {
  return json{{"opensBy", opensBy},
              {"submenuAsWindow", submenuAsWindow},
              {"menuAway", menuAway},
              {"topLevelFoldersOnly", topLevelFoldersOnly},
              {"entryPrefix", entryPrefix},
              {"extraEntries", extraEntries},
              {"commitDoesNothing", commitDoesNothing},
              {"landsElsewhere", landsElsewhere},
              {"moveOutsStuck", moveOutsStuck},
              {"nameControlMovesMs", nameControlMovesMs}};
}

}  // namespace standin::ui
