// RoutingListTexts: the words of the import screen's routing column, which follow what the rows
// pick (an output or bus, a template track, a track preset): its title, instructions, column heading
// and status line, the one-line summary of what a template or preset folder offers, the colours of
// the categories offered by "Change Category", and the warning on a row whose route was substituted.
//
// The session settings screen reads them at each redraw. Pure; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Orvin2PanelUI/Models/Settings/Enums/ImportDestinationKind.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

struct RoutingListTexts {
  struct Words {
    std::string_view title;
    std::string_view instructions;
    std::string_view columnHeading;
    // The heading in lower case, as the status line counts tracks by it.
    std::string_view statusNoun;
  };

  static constexpr std::string_view kReadingRoutes = "Reading routing from Pro Tools…";
  static constexpr std::string_view kNoSessionToRescan = "Pro Tools session not open — open one to re-read its I/O.";
  static constexpr std::string_view kRefreshHelp = "Re-read the open session’s I/O from Pro Tools";
  static constexpr std::string_view kRefreshHelpFromTemplate =
      "A session built from the template takes its I/O from the template.";
  static constexpr std::string_view kRefreshAccessibility = "Refresh I/O from Pro Tools";
  static constexpr std::string_view kTemplateTracksTitle = "Template Tracks";
  static constexpr std::string_view kImportTemplateTracks = "Import Template Tracks";
  static constexpr std::string_view kImportTemplateTracksAccessibility = "Import template tracks";
  static constexpr std::string_view kTemplateSetExplanation =
      "Bring the template’s tracks into the session first. Only the ones it lacks are added. Set the template in "
      "Settings.";
  static constexpr std::string_view kNoTemplateExplanation = "No template set. Choose one in Settings.";

  static Words words(ImportDestinationKind kind);

  // How many tracks still lack their destination: "3 of 12 still without a output." while any do,
  // "Every track has its output." once none do (the caller shows that one fainter). Empty without
  // tracks.
  static std::string statusLine(ImportDestinationKind kind, std::size_t unanswered, std::size_t tracks);

  // What a track-preset folder offers: "1 Track Preset in Presets", "No Track Presets found in Presets".
  static std::string presetSummary(std::size_t presets, std::string_view folderName);
  // What a template offers to duplicate from: "2 audio tracks in the template".
  static std::string templateSummary(std::size_t audioTracks);

  // A category's colour in the "Change Category" menu under the naming colour style: its own colour
  // with the palette, a fixed dark blue for monochrome, a fixed grey for none (32-bit ARGB).
  static std::uint32_t categoryColor(ColourStyle style, std::uint32_t ownColorArgb);

  // The help of the warning beside a row whose asked-for route the session lacks.
  static std::string substitutionHelp(std::string_view requested, const RouteOutput& resolved);
  // The help of the warning beside a row whose picked route the open session lacks.
  static std::string missingRouteHelp(const RouteOutput& picked);
};

}  // namespace orvin2
