// Print: one delivery of an export: a set of sources (session tracks, export categories or a mix
// source) bounced over a range of the session, in one or more audio formats, under one name.
// Format is the print's channel layout and whether its tracks are bounced one by one.
//
// The export screen model builds and edits prints; the export settings carry them, so they travel
// inside export jobs to the helper and are kept in the saved print library and favourites. The
// export run bounces each print and names it by its effective name in its progress and warnings;
// the prints table shows the same name.
//
// Identity and equality. `id` identifies a print while the program runs, and an unnamed print's
// identity (Identity::unnamed) is its id. A print's id is therefore kept in its stored form:
// otherwise every read would draw a new one, and a stored unnamed favourite could never be matched
// with itself again. Forms written before the id was kept still read, each with a new id. Equality
// compares all sixteen fields, id included, so a print written and read back is equal to the print
// that was written, while two prints that differ only in their ids (two unnamed prints made
// alike) stay apart, as their identities do.
//
// A plain value: build it with designated initializers; copy it between threads freely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Orvin2Shared/Models/Export/BounceFormat.h"
#include "Orvin2Shared/Models/Export/ExportCategory.h"
#include "Orvin2Shared/Models/Export/MarkerRange.h"
#include "Orvin2Shared/Models/Export/MultipleAudioFormat.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "Platform/Uuid/Uuid.h"
#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

// A print's channel layout and whether each source track is bounced to a file of its own instead of
// one summed file.
struct Format {
  Channel channel = Channel::stereo;
  bool individualTracks = false;

  // Both keys are required.
  static Format decode(const platform::Decoder& decoder);
  // "channel" then "individualTracks".
  platform::Value encode() const;

  friend bool operator==(const Format&, const Format&) = default;
};

struct Print {
  // How prints are matched across storage (among the favourites, in lists kept free of
  // duplicates): a named print by its name, exactly as stored (no trimming, letter case counts,
  // canonically equivalent spellings equal); an unnamed print by its id.
  struct Identity {
    std::variant<std::string, platform::Uuid> value;

    static Identity named(std::string name) { return Identity{std::move(name)}; }
    static Identity unnamed(platform::Uuid id) { return Identity{id}; }
    const std::string* name() const { return std::get_if<std::string>(&value); }
    const platform::Uuid* id() const { return std::get_if<platform::Uuid>(&value); }

    friend bool operator==(const Identity& a, const Identity& b);
  };

  // New for every print built; kept by the stored form (see the type comment).
  platform::Uuid id = platform::Uuid::random();
  // The print's position, counted from 0; numbers an unnamed print.
  std::int64_t index = 0;
  // The name the user gave; may be empty.
  std::string name;
  Format format;
  // The session tracks that are the print's sources.
  std::vector<varda::protools::Track> tracks;
  // The mix source the print sets itself: the output or bus to bounce.
  std::optional<RouteOutput> routeOutput;
  // The export categories whose tracks make up the print's sources.
  std::vector<ExportCategory> categories;
  // The mix source the print inherits when it sets none itself.
  std::optional<RouteOutput> inheritedSource;
  // How the print isolates its sources. Written, never read: reading derives it from
  // `isSetSoloExport`.
  Mode mode = Mode::solo;
  bool favorite = false;
  // The print was made by a print shortcut.
  bool fromShortcut = false;
  // The print is a solo print.
  bool isSetSoloExport = true;
  // The print's time range as Pro Tools time texts (see TimeStringOrder); empty when unset.
  std::string startTime;
  std::string stopTime;
  // The print's range between markers, when it is set by markers.
  std::optional<MarkerRange> markerRange;
  // The print's own audio formats, replacing the export's; absent means the export's apply (an
  // empty list is kept as an empty list).
  std::optional<std::vector<MultipleAudioFormat>> formatOverrides;

  // `name` when it is not empty, used as it is (a name of spaces counts); otherwise "Print " and
  // index + 1 ("Print 1" for index 0).
  std::string effectiveName() const;
  Identity identity() const;

  // Writes "id", "index", "name", "format", "tracks", "categories", "routeOutput",
  // "inheritedSource", "mode", "favorite", "fromShortcut", "isSetSoloExport", "startTime",
  // "stopTime", "markerRange", "formatOverrides" in that order; the two mix sources, the marker
  // range and the format overrides only when present.
  platform::Value encode() const;
  // Every key but "format" may be missing or null and takes the default of a default-made print;
  // "id" also when it is not a UUID text. "mode" is not read: a print is `solo` when
  // "isSetSoloExport" is true or missing and `mute` otherwise, and a mute print never bounces its
  // tracks one by one, whatever its stored format says. Fails, reporting the first failing key in
  // reading order ("index", "name", "tracks", "routeOutput", "inheritedSource", "categories",
  // "favorite", "fromShortcut", "isSetSoloExport", "format", "startTime", "stopTime",
  // "markerRange", "formatOverrides"), for a missing "format" or one lacking either key, and for
  // any value of the wrong kind or invalid nested record.
  static Print decode(const platform::Decoder& decoder);

  // All sixteen fields, id included; texts under canonical equivalence, nested records by their
  // own equality.
  friend bool operator==(const Print& a, const Print& b);
};

}  // namespace orvin2

template <>
struct std::hash<orvin2::Print::Identity> {
  std::size_t operator()(const orvin2::Print::Identity& identity) const;
};
