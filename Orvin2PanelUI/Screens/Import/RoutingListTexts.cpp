/*
 * Builds the routing column's sentences and colours from a destination kind, counts and route
 * names. The wording that varies by kind sits in one table, and the status line takes its noun
 * from there, so heading and status change together. No state is kept between calls.
 */
#include "Orvin2PanelUI/Screens/Import/RoutingListTexts.h"

namespace orvin2 {

// The views point at string literals and so stay valid after the return. Text built at run time
// could not be returned this way.
RoutingListTexts::Words RoutingListTexts::words(ImportDestinationKind kind) {
  switch (kind) {
    case ImportDestinationKind::output:
      return {"Route Tracks", "Pick an output or bus for every track.", "Output", "output"};
    case ImportDestinationKind::templateTrack:
      return {"Match Tracks", "Pick the template audio track every track is duplicated from.", "Template Track",
              "template track"};
    case ImportDestinationKind::trackPreset:
      return {"Recall Presets", "Pick the Pro Tools Track Preset every track receives.", "Track Preset",
              "track preset"};
  }
  return {};
}

std::string RoutingListTexts::statusLine(ImportDestinationKind kind, std::size_t unanswered, std::size_t tracks) {
  // Tested first, because zero unanswered of zero tracks would otherwise claim that every track
  // has its destination.
  if (tracks == 0) return {};
  const std::string noun(words(kind).statusNoun);
  if (unanswered == 0) return "Every track has its " + noun + ".";
  return std::to_string(unanswered) + " of " + std::to_string(tracks) + " still without a " + noun + ".";
}

std::string RoutingListTexts::presetSummary(std::size_t presets, std::string_view folderName) {
  if (presets == 0) return "No Track Presets found in " + std::string(folderName);
  // Only 1 takes the singular, and 0 has already been answered above with its own sentence.
  return std::to_string(presets) + " Track Preset" + (presets == 1 ? "" : "s") + " in " + std::string(folderName);
}

std::string RoutingListTexts::templateSummary(std::size_t audioTracks) {
  if (audioTracks == 0) return "No audio tracks in the template to duplicate from";
  return std::to_string(audioTracks) + " audio track" + (audioTracks == 1 ? "" : "s") + " in the template";
}

std::uint32_t RoutingListTexts::categoryColor(ColourStyle style, std::uint32_t ownColorArgb) {
  switch (style) {
    case ColourStyle::colorPalette: return ownColorArgb;
    case ColourStyle::monochrome: return 0xFF11225Fu;
    case ColourStyle::none: return 0xFF2A2A2Au;
  }
  return ownColorArgb;
}

std::string RoutingListTexts::substitutionHelp(std::string_view requested, const RouteOutput& resolved) {
  // The requested name appears as it was passed in; only the resolved route's name goes through
  // scrubbedName.
  return "“" + std::string(requested) + "” isn’t available in this session. This track is routed to “" +
         RouteOutput::scrubbedName(resolved.name) + "” instead.";
}

std::string RoutingListTexts::missingRouteHelp(const RouteOutput& picked) {
  return "“" + RouteOutput::scrubbedName(picked.name) +
         "” isn’t in the session open in Pro Tools. Pick another route for this track.";
}

}  // namespace orvin2
