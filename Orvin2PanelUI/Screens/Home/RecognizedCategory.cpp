/*
 * Turns a classifier verdict into a track category by one of two separate paths. When the category
 * list has entries, the resolver's answer decides both name and colour, and the label palette is
 * not consulted. When the list is empty, a confident verdict is named through the recognition
 * vocabulary and coloured by the palette lookup. Whatever is left over gets the shared neutral
 * category.
 */
#include "Orvin2PanelUI/Screens/Home/RecognizedCategory.h"

#include <array>
#include <string>
#include <utility>

#include "Orvin2PanelUI/CoreAudio/RecognitionVocabulary.h"
#include "Orvin2Shared/Models/Import/ImportCategoryResolver.h"

namespace orvin2 {

namespace {

// The entry count is part of the type: a count larger than the list would add a pair with an empty
// name and colour 0, which an empty label would then match.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 11> kLabelPalette{{
    {"unclassified", 0xFF8E8E93},
    {"bass", 0xFFAF52DE},
    {"brass", 0xFFFFCC00},
    {"drums", 0xFFFF9500},
    {"guitar", 0xFF28CD41},
    {"keys", 0xFF007AFF},
    {"sfx", 0xFF8E8E93},
    {"strings", 0xFFFF2D55},
    {"synth", 0xFF30B0C7},
    {"vocal", 0xFFFF3B30},
    {"woodwinds", 0xFFA2845E},
}};

orvin::editor::TrackCategory unclassified() {
  return {std::string(RecognizedCategory::kUnclassifiedName), RecognizedCategory::kNeutralColor};
}

std::uint32_t configuredColor(const ImportCategoryDefault& category, ColourStyle style) {
  switch (style) {
    case ColourStyle::colorPalette:
      return category.colorArgb;
    case ColourStyle::monochrome:
      return RecognizedCategory::kMonochromeColor;
    case ColourStyle::none:
      break;
  }
  return RecognizedCategory::kNeutralColor;
}

}  // namespace

orvin::editor::TrackCategory RecognizedCategory::make(const std::optional<AudioClassification>& classification,
                                                      const std::vector<ImportCategoryDefault>& categories,
                                                      ColourStyle colourStyle) {
  if (!categories.empty()) {
    const ImportCategoryResolution resolution = ImportCategoryResolver::resolution(classification, categories);
    switch (resolution.kind) {
      case ImportCategoryResolution::Kind::configured:
        return {resolution.category->name, configuredColor(*resolution.category, colourStyle)};
      case ImportCategoryResolution::Kind::unconfigured:
        return {resolution.displayName, kNeutralColor};
      case ImportCategoryResolution::Kind::unclassified:
        break;
    }
    // A confident verdict can end here too: once categories exist, the resolver's answer is final
    // and the label branch below is not tried.
    return unclassified();
  }
  if (classification && classification->isConfident) {
    return {RecognitionVocabulary::displayName(classification->label), color(classification->label)};
  }
  return unclassified();
}

std::uint32_t RecognizedCategory::color(std::string_view label) {
  for (const auto& [name, argb] : kLabelPalette) {
    if (name == label) return argb;
  }
  return kNeutralColor;
}

}  // namespace orvin2
