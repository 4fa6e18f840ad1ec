// RoutingRowRules: what one row of the import screen's routing list shows beside the track's name
// and how it reads a click: the short note on the stereo conversion decided for the track's audio
// (and its tooltip), the kind of selection a click makes, the row's fill, the category dot's colour
// and the route button's text.
//
// The routing row view (RoutingMapView.qml) asks these through the import screens' kit. Pure; any
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Orvin2Shared/Models/Import/StereoContentRules.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

struct RoutingRowRules {
  // What a click on a row does to the list's selection.
  enum class Click { replace, toggle, range };
  // The row's background: the accent at 20 % (selected, hovered) or 16 % (selected), the primary
  // colour at 5 % (hovered), or nothing.
  enum class Fill { selectedHovered, selected, hovered, clear };

  static constexpr std::string_view kNoRoute = "None";
  static constexpr std::string_view kNoRouteHelp = "Pick an output or bus for this track";
  static constexpr std::string_view kChangeCategory = "Change Category";

  // Shown only for a verdict other than `none` and a conversion other than `noConversion`.
  static bool showsStereoNote(FakeToMono verdict, StereoContentAction action);
  // "→ Mono (L+R)", "→ Split", ...; empty for no conversion.
  static std::string_view stereoNote(StereoContentAction action);
  // "Stereo file detected as mono content — Convert (Mono Sum)"; empty when the note is not shown.
  static std::string stereoNoteHelp(FakeToMono verdict, StereoContentAction action);

  // Shift makes a range, else Command (Ctrl here) toggles, else the click replaces.
  static Click click(bool shift, bool command);
  static Fill fill(bool selected, bool hovering);

  // The dot's sRGB colour (0xRRGGBB) from a 32-bit ARGB category colour, opaque whatever its alpha.
  static std::uint32_t dotRgb(std::uint32_t argb) { return argb & 0x00FFFFFFu; }

  // The route button's text and tooltip: the route's scrubbed name, or "None" and the prompt.
  static std::string routeTitle(const std::optional<RouteOutput>& route);
  static std::string routeHelp(const std::optional<RouteOutput>& route);
};

}  // namespace orvin2
