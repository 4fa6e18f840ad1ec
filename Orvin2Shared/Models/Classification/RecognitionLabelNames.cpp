/*
 * Turns a recognition label into display text, first through a fixed table, then by capitalising
 * its words.
 */
#include "Orvin2Shared/Models/Classification/RecognitionLabelNames.h"

#include <utility>

#include "Platform/Text/CaseMapping.h"

namespace orvin2 {

std::string RecognitionLabelNames::displayName(std::string_view label) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"bass", "Bass"},     {"brass", "Brass"},     {"drums", "Drums"}, {"guitar", "Guitar"},
      {"keys", "Keys"},     {"sfx", "SFX"},         {"strings", "Strings"}, {"synth", "Synth"},
      {"vocal", "Vocals"},  {"woodwinds", "Woodwinds"},
  };
  // Table keys must be lower-case to match: "VOCAL" becomes "vocal" and gives "Vocals".
  const std::string key = platform::CaseMapping::lowercased(label);
  for (const auto& [known, name] : kNames) {
    if (key == known) return std::string(name);
  }
  // Without its table entry "sfx" would end here as "Sfx".
  return platform::CaseMapping::capitalizedWords(label);
}

}  // namespace orvin2
