// RecognizedCategory: the editor track category (name and colour) of one recognised audio file.
//
// Both roads into the editor use it: the drop zone's file intake for every dropped file and the
// session intake for every session track. With the user's import categories configured, the
// verdict is resolved against them (ImportCategoryResolver) and the colour follows the colour
// style; with none configured, a confident verdict shows its label in the label's own palette
// colour; anything else is "Unclassified". Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Classification/AudioClassification.h"
#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "OrvinEditorEngine/Models/TrackCategory.h"

namespace orvin2 {

class RecognizedCategory final {
 public:
  RecognizedCategory() = delete;

  // The colour given whenever no other colour applies.
  static constexpr std::uint32_t kNeutralColor = 0xFF2A2A2A;
  // Every configured category's colour under the monochrome style.
  static constexpr std::uint32_t kMonochromeColor = 0xFF11225F;
  static constexpr std::string_view kUnclassifiedName = "Unclassified";

  static orvin::editor::TrackCategory make(const std::optional<AudioClassification>& classification,
                                           const std::vector<ImportCategoryDefault>& categories,
                                           ColourStyle colourStyle);

  // The palette colour of a classifier label, matched exactly (letter case matters); the neutral
  // colour for a label not in the palette.
  static std::uint32_t color(std::string_view label);
};

}  // namespace orvin2
