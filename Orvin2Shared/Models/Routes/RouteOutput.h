// RouteOutput: a place in the open session to which a track's audio can be sent (an output path or
// a bus of the I/O Setup, or a routing folder), as both processes exchange it.
//
// The helper reads routes out of the workstation (DAWRouteDiscovery), the panel offers them in its
// pickers, and export categories, prints, per-format bounce settings, import tracks and session
// template content store them. Names read from the workstation may carry a state note ("Active." or
// "Inactive."), so wherever a name read at one moment must be matched with a name read, stored or
// typed at another, callers compare `scrubbedName` forms; the stored `name` is never rewritten.
//
// A plain value: copyable, safe to pass between threads.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Orvin2Shared/Models/Routes/RouteOutputType.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct RouteOutput {
  // The route's name as the workstation shows it, surrounding white space removed. It may still
  // carry a state note.
  std::string name;
  // What kind of route it is; absent when the reader could not tell.
  std::optional<RouteOutputType> type;
  // For a bus, the output path it is mapped to in I/O Setup; absent when unmapped or unknown.
  std::optional<std::string> mappedOutput;

  // The normal form in which route names are compared everywhere, in three steps: every state note
  // (white space, "Active." or "Inactive." with exactly that capitalisation, white space) becomes one
  // space wherever it stands; every run of two or more white-space characters becomes one space; white
  // space and line breaks are trimmed from both ends. "Out 1-2 Inactive." gives "Out 1-2",
  // "Inactive.FX" gives "FX", "Reactive." stays as it is. White space is Unicode's White_Space.
  // Pure, linear in the name's length, never fails; ill-formed UTF-8 is read as U+FFFD.
  static std::string scrubbedName(std::string_view name);

  // Tolerant: every key may be missing or null ("name" gives empty text); a "type" that is not one of
  // the stored texts "bus", "out", "folder" gives an absent kind rather than a failure. Fails only for
  // a value that is not a keyed object, or a value of the wrong kind under one of the three keys.
  static RouteOutput decode(const platform::Decoder& decoder);
  // Writes "name" always, then "type" and "mappedOutput" only when present.
  platform::Value encode() const;

  // Two routes with the same name and kind are the same route, whatever each knows of its mapped
  // output, so sets and maps hold them once. Names compare exactly, letter case and every character
  // counting, under canonical equivalence (a composed and a decomposed accent are the same text).
  friend bool operator==(const RouteOutput& a, const RouteOutput& b);
};

}  // namespace orvin2

// Agrees with RouteOutput's equality: combines the name's canonical form, a presence marker for the
// kind (0 when absent, 1 when present) and the kind's stored text; the mapped output takes no part.
template <>
struct std::hash<orvin2::RouteOutput> {
  std::size_t operator()(const orvin2::RouteOutput& route) const;
};
