// MarkerRangeResolution: the start and stop texts of a print limited by markers.
//
// The user picked the markers in the panel some time before the run, so a marker may since have
// been renamed, renumbered, duplicated or deleted, and a deleted marker's number given to another.
// A picked marker is the location with its number while that location carries its name (format
// tag stripped, letter case ignored), else the one location of that name; a marker picked without
// a name is found by its number alone. The session's start and end come
// from the timeline bounds. Both ends use the marker's start time. A range whose start lies after
// its end, both written alike, is refused; texts of different notations are passed on unordered
// (TimelineNotation brings them into one notation before they are sent).
//
// Nothing fails by error: every failure is a value with a text for the user, which the run puts
// behind the print's name and " — " when it skips the print. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsIsolatedBouncing.h"
#include "Orvin2PanelDaemon/Models/Export/SessionTimelineBounds.h"
#include "Orvin2Shared/Models/Export/MarkerEndpoint.h"
#include "Orvin2Shared/Models/Export/MarkerRange.h"
#include "VardaProToolsKit/Models/PTSLMemoryLocation.h"

namespace orvin2 {

// The outcome for one print: the range to bounce, or why there is none.
class MarkerRangeResolution {
 public:
  static MarkerRangeResolution resolved(std::string start, std::string stop) {
    return MarkerRangeResolution(BounceTimeline{std::move(start), std::move(stop)});
  }
  static MarkerRangeResolution failed(std::string reason) { return MarkerRangeResolution(std::move(reason)); }

  bool isResolved() const { return std::holds_alternative<BounceTimeline>(value_); }
  // The start and stop texts; null when failed.
  const BounceTimeline* range() const { return std::get_if<BounceTimeline>(&value_); }
  // The text for the user; null when resolved.
  const std::string* failure() const { return std::get_if<std::string>(&value_); }

  friend bool operator==(const MarkerRangeResolution&, const MarkerRangeResolution&) = default;

 private:
  explicit MarkerRangeResolution(std::variant<BounceTimeline, std::string> value) : value_(std::move(value)) {}
  std::variant<BounceTimeline, std::string> value_;
};

class MarkerRangeResolver final {
 public:
  MarkerRangeResolver() = delete;

  // Finding one picked marker: the location, or the text of why not.
  using MarkerLookup = std::variant<varda::protools::PTSLMemoryLocation, std::string>;
  // One endpoint: a time text, or the text of why not.
  struct EndpointResolution {
    std::optional<std::string> time;
    std::string failure;
    friend bool operator==(const EndpointResolution&, const EndpointResolution&) = default;
  };

  // Start then end; "range start — " or "range end — " before an endpoint's failure; "the range ends
  // before it starts ({start} → {end})" for a start later than the end in one notation.
  static MarkerRangeResolution resolveMarkerRange(const MarkerRange& range,
                                                  const std::vector<varda::protools::PTSLMemoryLocation>& locations,
                                                  const std::optional<SessionTimelineBounds>& bounds);

  // sessionStart / sessionEnd from the bounds (the bounds errors' texts without them); a marker by
  // locate(), giving its start time, or "“{name}” has no start time in this session".
  static EndpointResolution resolveEndpoint(const MarkerEndpoint& endpoint,
                                            const std::vector<varda::protools::PTSLMemoryLocation>& locations,
                                            const std::optional<SessionTimelineBounds>& bounds);

  // For an empty `name`, the first location with `number`, else "marker {number} is no longer in
  // this session". Otherwise the first location with `number` when its name has the key of `name`
  // (format tag stripped, lower-cased), else the one location of that key: "“{name}” is no longer
  // in this session" for none, or with a location of the number, "marker {number} is now
  // “{its name}” and no marker is named “{name}” — pick the marker again in the print"; "“{name}”
  // matches {n} markers in this session — rename them or pick one in the print" for several.
  static MarkerLookup locate(std::int64_t number, std::string_view name,
                             const std::vector<varda::protools::PTSLMemoryLocation>& locations);
};

}  // namespace orvin2
