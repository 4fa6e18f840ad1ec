/*
 * Turns the two endpoints of a picked range into the start and stop texts of a print, or into one
 * text that says why there are none. Control runs inward: the range is split into its endpoints,
 * start first, an endpoint is answered from the timeline bounds or from the marker lookup, and the
 * first failure ends the work. The lookup trusts a marker's number only while its name still fits,
 * then searches by name. Nothing is kept between calls, so an answer depends on the arguments
 * alone.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/MarkerRangeResolution.h"

#include <fmt/format.h>

#include <algorithm>

#include "Orvin2Shared/Models/Export/TimeStringOrder.h"
#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Platform/Text/CaseMapping.h"

namespace orvin2 {

using varda::protools::PTSLMemoryLocation;

namespace {

// Picked names and session names must both pass through here, since the lookup compares the
// results for plain equality; a change applied to one side only would make unchanged markers look
// renamed.
std::string markerKey(std::string_view name) {
  return platform::CaseMapping::lowercased(ProToolsNameMatching::strippingFormatTag(name));
}

MarkerRangeResolver::EndpointResolution timeOf(std::string time) {
  return {.time = std::move(time), .failure = {}};
}

MarkerRangeResolver::EndpointResolution failureOf(std::string text) {
  return {.time = std::nullopt, .failure = std::move(text)};
}

}  // namespace

MarkerRangeResolver::MarkerLookup MarkerRangeResolver::locate(std::int64_t number, std::string_view name,
                                                              const std::vector<PTSLMemoryLocation>& locations) {
  // The search stops at the first location with the number, so with duplicate numbers the list
  // order decides. The iterator is kept because the name check and the failure text below need it
  // too.
  const auto numbered = std::find_if(locations.begin(), locations.end(),
                                     [&](const PTSLMemoryLocation& location) { return location.number == number; });
  // Both paths return, so an empty name never reaches the key search, where it could only match
  // markers whose own key is empty.
  if (name.empty()) {
    if (numbered != locations.end()) return *numbered;
    return fmt::format("marker {} is no longer in this session", number);
  }

  // A number is reused once its marker is deleted: the picked name decides which marker is meant.
  const std::string key = markerKey(name);
  // Picked as 5 “Verse”: a marker 5 named “VERSE” is returned here, even if marker 9 is called
  // “verse” too. If 5 is now “Bridge”, the search below finds 9 by its name.
  if (numbered != locations.end() && markerKey(numbered->name) == key) return *numbered;
  // The pointers refer into the caller's list, which stays unchanged during the call; the chosen
  // location is copied into the result.
  std::vector<const PTSLMemoryLocation*> matches;
  for (const PTSLMemoryLocation& location : locations) {
    if (markerKey(location.name) == key) matches.push_back(&location);
  }
  if (matches.size() == 1) return *matches.front();
  // Tested before the plain “no longer” text, because here the user can be told what the number
  // stands for now.
  if (matches.empty() && numbered != locations.end()) {
    return fmt::format(
        "marker {} is now \u201c{}\u201d and no marker is named \u201c{}\u201d \u2014 pick the marker again in the "
        "print",
        number, numbered->name, name);
  }
  if (matches.empty()) return fmt::format("\u201c{}\u201d is no longer in this session", name);
  // Two or more matches are refused rather than guessed at: if 5 is now “Bridge” while 7 and 9 are
  // both “Verse”, the text reports 2 markers.
  return fmt::format("\u201c{}\u201d matches {} markers in this session \u2014 rename them or pick one in the print",
                     name, matches.size());
}

MarkerRangeResolver::EndpointResolution MarkerRangeResolver::resolveEndpoint(
    const MarkerEndpoint& endpoint, const std::vector<PTSLMemoryLocation>& locations,
    const std::optional<SessionTimelineBounds>& bounds) {
  switch (endpoint.kind()) {
    case MarkerEndpoint::Kind::sessionStart:
      if (!bounds) return failureOf(std::string(SessionTimelineBoundsError::kNoSessionStartText));
      return timeOf(bounds->start);
    case MarkerEndpoint::Kind::sessionEnd:
      if (!bounds) return failureOf(std::string(SessionTimelineBoundsError::kNoSessionEndText));
      return timeOf(bounds->end);
    case MarkerEndpoint::Kind::marker:
      // The session kinds have returned by now, so the code below handles markers only.
      break;
  }
  MarkerLookup lookup = locate(endpoint.number(), endpoint.name(), locations);
  // The lookup result is a local that is not const, so its text can be moved out instead of
  // copied.
  if (std::string* failure = std::get_if<std::string>(&lookup)) return failureOf(std::move(*failure));
  const PTSLMemoryLocation& location = std::get<PTSLMemoryLocation>(lookup);
  if (location.startTime.empty()) {
    return failureOf(fmt::format("\u201c{}\u201d has no start time in this session", location.name));
  }
  return timeOf(location.startTime);
}

MarkerRangeResolution MarkerRangeResolver::resolveMarkerRange(const MarkerRange& range,
                                                              const std::vector<PTSLMemoryLocation>& locations,
                                                              const std::optional<SessionTimelineBounds>& bounds) {
  EndpointResolution start = resolveEndpoint(range.start, locations, bounds);
  // The presence of a time decides, not the failure text. If both endpoints are bad, only the
  // start's reason is reported.
  if (!start.time) return MarkerRangeResolution::failed("range start \u2014 " + start.failure);
  EndpointResolution end = resolveEndpoint(range.end, locations, bounds);
  if (!end.time) return MarkerRangeResolution::failed("range end \u2014 " + end.failure);
  // Compared before the moves below, which leave both strings without a dependable value.
  if (TimeStringOrder::isReversed(*start.time, *end.time)) {
    return MarkerRangeResolution::failed(
        fmt::format("the range ends before it starts ({} \u2192 {})", *start.time, *end.time));
  }
  return MarkerRangeResolution::resolved(std::move(*start.time), std::move(*end.time));
}

}  // namespace orvin2
