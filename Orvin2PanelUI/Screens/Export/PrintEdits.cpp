/*
 * Edits a print by value: the functions work on copies and leave their arguments unchanged, and
 * renaming and togglingIndividualTracks return nullopt when there is nothing to apply.
 */
#include "Orvin2PanelUI/Screens/Export/PrintEdits.h"

#include <unordered_set>

#include "Orvin2PanelUI/Screens/Export/ExportNameRules.h"
#include "Platform/Text/CharacterSet.h"

namespace orvin2 {

std::optional<Print> renaming(const Print& print, std::string_view name) {
  auto trimmed = platform::CharacterSet::whitespacesAndNewlines().trim(name);
  if (trimmed == print.name) return std::nullopt;
  Print renamed = print;
  renamed.name = std::move(trimmed);
  return renamed;
}

Print togglingMode(const Print& print) {
  Print toggled = print;
  if (print.mode == Mode::solo) {
    toggled.mode = Mode::mute;
    // Cleared because togglingIndividualTracks refuses mute prints, so the flag could not be
    // turned off afterwards; going back to solo does not restore it.
    toggled.format.individualTracks = false;
    toggled.isSetSoloExport = false;
  } else {
    toggled.mode = Mode::solo;
    toggled.isSetSoloExport = true;
  }
  return toggled;
}

std::optional<Print> togglingIndividualTracks(const Print& print) {
  if (print.mode == Mode::mute) return std::nullopt;
  Print toggled = print;
  toggled.format.individualTracks = !print.format.individualTracks;
  return toggled;
}

std::string freePrintName(const std::string& name, const std::vector<Print>& prints) {
  if (name.empty()) return name;
  std::unordered_set<std::string> taken;
  for (const auto& print : prints) taken.insert(exportLowered(print.name));
  if (!taken.contains(exportLowered(name))) return name;
  // Ends because taken is finite: with "Mix" and "Mix_1" taken, "Mix" gives "Mix_2". Candidates
  // extend the original name, so suffixes never stack.
  for (std::uint64_t counter = 1;; ++counter) {
    auto candidate = name + "_" + std::to_string(counter);
    if (!taken.contains(exportLowered(candidate))) return candidate;
  }
}

}  // namespace orvin2
