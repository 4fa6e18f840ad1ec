// MarkerOption: one session marker (a Pro Tools memory location) as the print editor offers it in
// its start and end pickers.
//
// The print library reads the session's markers into these and hands them to
// MarkerEndpoint::startOptions / endOptions, which turn each into a marker endpoint. A plain value:
// copy, compare and hash it on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace orvin2 {

struct MarkerOption {
  // The marker's memory-location number, which is also its identity in the session.
  std::int64_t number = 0;
  // The marker's name; may be empty.
  std::string name;

  // How pickers show the marker: "4 · Chorus" (number, a middle dot between spaces, name), or
  // "Marker 4" when it has no name.
  std::string displayName() const;

  // Both fields; names under canonical equivalence.
  friend bool operator==(const MarkerOption& a, const MarkerOption& b);
};

}  // namespace orvin2

template <>
struct std::hash<orvin2::MarkerOption> {
  std::size_t operator()(const orvin2::MarkerOption& option) const;
};
