// RouteDiscoveryReading: the result of a reading of the workstation that may be partial.
//
// Route discovery (DAWRouteDiscovery) never fails: a reading returns what it could read as `value`
// and names each part it could not read in `missing`, so a caller decides for itself whether a
// partial result will do. The template reader, for one, refuses to build a template from an
// incomplete reading and keeps the routes of a reading with caveats without their kinds.
//
// Entries of `missing` and `caveats` are noun phrases naming the part and, in brackets, the reason:
// "the route catalogue (the read was cancelled)". Readings are plain values held in memory only;
// they are never encoded.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orvin2 {

template <class Value>
struct RouteDiscoveryReading {
  // What was read; empty where nothing could be read.
  Value value{};
  // One entry per part of the reading that could not be read. A reading with entries here is
  // incomplete.
  std::vector<std::string> missing;
  // Reservations of a reading that did complete.
  std::vector<std::string> caveats;

  // Complete exactly when nothing is missing; caveats do not make a reading incomplete.
  bool isComplete() const { return missing.empty(); }

  // Appends `other`'s missing parts and caveats after this reading's own, which is how a caller that
  // combines two readings keeps their notes in call order.
  template <class OtherValue>
  void appendNotes(const RouteDiscoveryReading<OtherValue>& other) {
    missing.insert(missing.end(), other.missing.begin(), other.missing.end());
    caveats.insert(caveats.end(), other.caveats.begin(), other.caveats.end());
  }

  friend bool operator==(const RouteDiscoveryReading&, const RouteDiscoveryReading&) = default;
};

}  // namespace orvin2
