// MarkerEndpoint: one end of the stretch of a session a print covers: the session's start, the
// session's end, or one of the session's markers (a Pro Tools memory location).
//
// Two endpoints make a print's MarkerRange. Endpoints are stored with the saved prints and
// favourites, travel with export jobs to the helper, fill the print editor's start and end pickers
// and the prints table's range texts, and are resolved by the export run against the session's
// markers by number and name.
//
// Stored form: {"kind":"sessionStart"}, {"kind":"sessionEnd"} or
// {"kind":"marker","number":4,"name":"Verse"} (the name written even when empty).
//
// A plain value: copy, compare and hash it on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Orvin2Shared/Models/Export/MarkerOption.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

class MarkerEndpoint {
 public:
  // Which point the endpoint is; stored under "kind" as its raw value.
  enum class Kind { sessionStart, sessionEnd, marker };

  // The session's start.
  MarkerEndpoint() = default;
  static MarkerEndpoint sessionStart() { return MarkerEndpoint(Kind::sessionStart, 0, {}); }
  static MarkerEndpoint sessionEnd() { return MarkerEndpoint(Kind::sessionEnd, 0, {}); }
  // The marker with this memory-location number; `name` is its name when it was chosen, possibly
  // empty.
  static MarkerEndpoint marker(std::int64_t number, std::string name) {
    return MarkerEndpoint(Kind::marker, number, std::move(name));
  }

  Kind kind() const { return kind_; }
  // The marker's number and name; 0 and empty for the session's start and end.
  std::int64_t number() const { return number_; }
  const std::string& name() const { return name_; }

  // The label shown in pickers, rows and messages: "Session Start", "Session End", "Marker 7" for
  // marker 7 without a name, "7 · Verse" for marker 7 named Verse (the name as it is, untrimmed).
  std::string displayName() const;

  // The choices for a range's start: the session's start, then one marker endpoint per option in
  // the order given (neither sorted nor cleared of duplicates).
  static std::vector<MarkerEndpoint> startOptions(const std::vector<MarkerOption>& markers);
  // The choices for a range's end: one marker endpoint per option in the order given, then the
  // session's end.
  static std::vector<MarkerEndpoint> endOptions(const std::vector<MarkerOption>& markers);

  // Writes "kind", and for a marker "number" then "name".
  platform::Value encode() const;
  // "kind" is required and must be one of the three raw values exactly (letter case counts);
  // "number" and "name" are read only for a marker, absent giving 0 and the empty text, and fail
  // when of the wrong kind.
  static MarkerEndpoint decode(const platform::Decoder& decoder);

  // The same kind and, for markers, the same number and name (under canonical equivalence): a
  // marker whose name differs is a different endpoint even with the same number.
  friend bool operator==(const MarkerEndpoint& a, const MarkerEndpoint& b);

 private:
  MarkerEndpoint(Kind kind, std::int64_t number, std::string name)
      : kind_(kind), number_(number), name_(std::move(name)) {}

  Kind kind_ = Kind::sessionStart;
  std::int64_t number_ = 0;
  std::string name_;
};

inline constexpr platform::RawValueTable<MarkerEndpoint::Kind, 3> kMarkerEndpointKindCases{
    "Kind",
    {{{MarkerEndpoint::Kind::sessionStart, "sessionStart"},
      {MarkerEndpoint::Kind::sessionEnd, "sessionEnd"},
      {MarkerEndpoint::Kind::marker, "marker"}}}};
constexpr const auto& rawValueTable(MarkerEndpoint::Kind) { return kMarkerEndpointKindCases; }

}  // namespace orvin2

template <>
struct std::hash<orvin2::MarkerEndpoint> {
  std::size_t operator()(const orvin2::MarkerEndpoint& endpoint) const;
};
