// Track: one track of the session open in Pro Tools, as the scripting kit reads it from PTSL's
// track list.
//
// Tracks are shared by the whole system, in the helper and in the panel alike: session tracks are
// compared, grouped by folder, matched to templates, isolated for bounces, and kept inside prints
// and export settings. A track therefore has two external forms, both kept exactly:
//   - the PTSL track entry it is read from (fromPtslEntry; read only, never fails), and
//   - its own keyed stored form (encode/decode), written and read back, also between the two
//     processes, as JSON or as a binary property list.
//
// `id` is the identity of this value, not Pro Tools' track identifier: every track built (by
// default construction, from a PTSL entry, or from a stored form without a usable "id") draws a new
// random one, and the stored form keeps it. So two reads of the same Pro Tools track are never
// equal, while a track written and read back is equal to the one written.
//
// A plain value: build it with designated initializers (`Track{.name = "Kick", .type = ...}`);
// by convention only `id` is changed after a track is built. Copy, compare and hash it on any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "Platform/Uuid/Uuid.h"
#include "VardaProToolsKit/Models/TrackFormat.h"
#include "VardaProToolsKit/Models/TrackType.h"

namespace varda::protools {

struct Track {
  // The colour of a track whose colour Pro Tools did not give, or gave in a form that does not read:
  // opaque black.
  static constexpr std::uint32_t kDefaultColor = 0xFF000000;

  platform::Uuid id = platform::Uuid::random();
  std::string name;
  TrackType type = TrackType::audio;
  TrackFormat format = TrackFormat::unknown;
  // Free texts the system attaches to a track; never read from Pro Tools (empty for a track read
  // from a PTSL entry).
  std::string category;
  std::string input;
  // The name of the folder track that holds this track; empty at the top level of the session.
  std::string parent;
  std::string output;
  // ARGB, opacity in the top byte.
  std::uint32_t color = kDefaultColor;
  // True for every track read from Pro Tools.
  bool isExportable = true;
  bool isOnline = false;
  bool isHidden = false;
  bool isInactive = false;
  bool isOpen = true;

  // The track one entry of PTSL's "track_list" describes, with a new `id`. A missing key, or a
  // value of another JSON type than expected, counts as missing and takes its fallback; this never
  // fails. An unrecognised type token logs one error line (see trackTypeFromString).
  static Track fromPtslEntry(const platform::Dictionary& entry);

  // The stored form: a dictionary with all fourteen keys, spelled as the fields, `id` as its
  // canonical text, `type` and `format` as their raw numbers.
  platform::Value encode() const;
  // Reads the stored form. Every key may be missing or null and then takes the fallback of a
  // default-constructed track (a fresh `id` included); an "id" that is not a UUID text also gives a
  // fresh `id`, silently. A "type" number from 17 to 255 reads as `audio`. Fails with the decoder's
  // error for a "format" above 3, a "type" or "format" that is not an 8-bit unsigned number, and
  // any other key holding a value of the wrong kind.
  static Track decode(const platform::Decoder& decoder);

  // All fourteen fields, `id` included; texts compare under canonical equivalence, so a name in
  // composed and one in decomposed form are equal.
  friend bool operator==(const Track& a, const Track& b);
};

}  // namespace varda::protools

// Hashes the same fourteen fields equality compares (texts by their canonical form), so equal
// tracks hash equally and tracks can be kept in unordered sets and maps.
template <>
struct std::hash<varda::protools::Track> {
  std::size_t operator()(const varda::protools::Track& track) const;
};
