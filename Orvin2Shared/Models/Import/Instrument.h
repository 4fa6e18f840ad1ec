// Instrument: one track of an import or organize job: the audio file to bring in (or, for an
// organize, the track already in the session), the name it has and the name it is to get, its
// colour, category and instrument, the output it is routed to, the verdict on its stereo content
// and the pan that follows from it, the template track it is matched to, and a few flags.
//
// The panel builds one per track when the user commits an import or organize; the import settings
// carry them, in the user's order, to the helper inside the job payload, and the queue reads them
// back when a queued job is restored. Both processes read and write the same keys.
//
// Identity: `id` is never stored. Every record gets a fresh random identifier when it is made or
// read, so two reads of one stored track are two different tracks. Equality (operator==) compares
// all sixteen fields, the identifier included, and therefore never holds between a written and a
// read track; equalsIgnoringId compares the fifteen stored fields, and is what a record that holds
// tracks uses where a written and read copy of it must be equal.
//
// A plain value: copyable; safe to use from any thread. Deliberately not hashable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Orvin2Shared/Models/Classification/AudioInfo.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

struct Instrument {
  // The colour a track read without one gets. It also stands for "no colour chosen": with the
  // palette or monochrome colour styles an organize leaves a track of this colour uncoloured.
  static constexpr std::uint32_t kNoColorArgb = 0xFF000000;

  // Fresh for every record made (unless given) and for every record read; never stored.
  platform::Uuid id = platform::Uuid::random();
  // The name the track has before the job.
  std::string oldName;
  // The name the track is to have; when it differs from oldName the track is renamed.
  std::string name;
  // Alpha, red, green and blue bytes, alpha in the top byte. Stored as "color".
  std::uint32_t colorArgb = kNoColorArgb;
  // The import category the track belongs to; per-category settings are looked up by it.
  std::string type;
  // The instrument within the category.
  std::optional<std::string> instrumentType;
  // The output or bus the track is to be routed to.
  std::optional<RouteOutput> outputRoute;
  // The path of the audio file to import. Stored as "file".
  std::string filePath;
  // The path of the original file, kept beside filePath.
  std::optional<std::string> originalFilePath;
  // The facts of the audio file.
  std::optional<AudioInfo> info;
  // The verdict on the file's stereo content. Stored as "f2m".
  FakeToMono fakeToMono = FakeToMono::none;
  // Whether the verdict applies; the panel sets it exactly when fakeToMono is not none. Stored and
  // read as given, never derived.
  bool hasF2m = false;
  // The hard pan to give the track after import; absent leaves the pan alone.
  std::optional<TrackPan> pan;
  // Whether an output route was chosen; the panel sets it exactly when outputRoute is present.
  // Stored and read as given, never derived.
  bool routeSet = false;
  // The template track the track is matched to. Stored as "template_track".
  std::optional<std::string> templateTrack;
  // A processing mark the record only carries; the panel always builds tracks with it false.
  bool processed = false;

  // Every key is optional and takes the default above when missing or null; the record gets a fresh
  // id. A value of the wrong kind (a "color" outside 0 to 4294967295 included), an enumeration text
  // its own reading rejects, or a failing route or audio-facts object fails the whole record.
  static Instrument decode(const platform::Decoder& decoder);
  // Writes "oldName", "name", "type", "instrumentType"?, "outputRoute"?, "info"?, "template_track"?,
  // "color", "originalFilePath"?, "file", "f2m", "hasF2m", "routeSet", "processed", "pan"?, where "?"
  // marks keys left out when absent. `id` is never written.
  platform::Value encode() const;

  // All sixteen fields, the identifier included.
  friend bool operator==(const Instrument&, const Instrument&) = default;
  // All fields but the identifier: true for a track and its written and read copy.
  friend bool equalsIgnoringId(const Instrument& a, const Instrument& b);
};

}  // namespace orvin2
