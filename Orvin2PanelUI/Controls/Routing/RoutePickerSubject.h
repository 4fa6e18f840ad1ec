// RoutePickerSubject: what a route picker list offers (the session's routes, the template's tracks or
// track presets), and with it the list's grouping, headings and empty text.
//
// The route picker list groups its filtered options with `entries`; the import screen's routing rows
// group their own route popover with the same rule. Pure; any thread.
#pragma once

#include <string_view>
#include <vector>

#include "Orvin2PanelUI/Controls/Routing/RoutePickerEntry.h"

namespace orvin2 {

enum class RoutePickerSubject { route, templateTrack, trackPreset };

inline constexpr std::string_view kOutputsHeading = "Outputs";
inline constexpr std::string_view kBusesHeading = "Buses";
inline constexpr std::string_view kRoutingFoldersHeading = "Routing Folders";
inline constexpr std::string_view kUntypedRoutesHeading = "Buses & Outputs";
inline constexpr std::string_view kTemplateTracksHeading = "Template Tracks";
inline constexpr std::string_view kTrackPresetsHeading = "Track Presets";

// The list's lines for `routes`: for `route`, the outputs, buses, routing folders and untyped routes,
// each section in display-name order (stable) under its heading; for the other subjects one heading
// over the routes in the given order. A section without routes adds nothing, not even its heading.
// Duplicates are kept.
std::vector<RoutePickerEntry> entries(RoutePickerSubject subject, const std::vector<RouteOutput>& routes);

// What the list says when the subject has nothing to offer at all.
std::string_view emptyText(RoutePickerSubject subject);

}  // namespace orvin2
