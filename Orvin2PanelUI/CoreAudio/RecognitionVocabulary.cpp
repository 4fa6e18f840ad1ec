/*
 * Translates naming categories into sound labels through a fixed table and passes display names on
 * to RecognitionLabelNames.
 */
#include "Orvin2PanelUI/CoreAudio/RecognitionVocabulary.h"

#include <array>
#include <utility>

#include "Orvin2Shared/Models/Classification/RecognitionLabelNames.h"
#include "Platform/Text/CaseMapping.h"

namespace orvin2 {

std::optional<std::string> RecognitionVocabulary::label(std::string_view namingCategory) {
  // Keys must be upper case, since the input is upper-cased before it is compared; a lower-case
  // key would never match.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kLabels{{
      {"BASS", "bass"},
      {"BRASS", "brass"},
      {"DRUMS", "drums"},
      {"PERCUSSION", "drums"},
      {"GUITARS", "guitar"},
      {"KEYBOARDS", "keys"},
      {"SFX", "sfx"},
      {"STRINGS", "strings"},
      {"VOCALS", "vocal"},
      {"BACKING VOCALS", "vocal"},
      {"WOODWIND", "woodwinds"},
      {"WOODWINDS", "woodwinds"},
      {"WINDS", "woodwinds"},
  }};
  // The whole name must match: "Vocals" finds "VOCALS" and gives "vocal", while "VOCALS 2" gives
  // none.
  const std::string upper = platform::CaseMapping::uppercased(namingCategory);
  for (const auto& [category, label] : kLabels) {
    if (upper == category) return std::string(label);
  }
  return std::nullopt;
}

std::string RecognitionVocabulary::displayName(std::string_view label) { return RecognitionLabelNames::displayName(label); }

}  // namespace orvin2
