// SessionDocument: the stand-in workstation's session as it keeps it on disk: tracks, clips, the
// audio files they play, memory locations, the output paths and buses, the timeline selection with
// its pre/post-roll, the transport state and the colour palette.
//
// A session lives in its own folder: "<name>.ptx" (this stand-in's own JSON format, not the real
// workstation's), "Audio Files" and "Bounced Files". The scripting host changes a document and
// saves it after every change; tests read a copy to assert on it.
//
// A plain value with no locking of its own; its owner serialises access.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct StandInTrack {
  std::string id;  // stable identifier, a UUID text
  std::string name;
  std::string type = "TT_Audio";     // the older-spelled type token ("TT_Audio", "TT_BasicFolder", ...)
  std::string format = "TF_Mono";    // the older-spelled format token ("TF_Mono", "TF_Stereo", ...)
  std::int64_t colorIndex = -1;      // palette entry, -1 when none was applied
  std::uint32_t color = 0xFF808080;  // ARGB
  std::string parent;                // name of the containing folder track, empty at top level
  bool soloed = false;
  bool muted = false;
  bool open = true;
  bool hidden = false;
  bool inactive = false;
  bool online = true;
  bool selected = false;
  bool soloSafe = false;

  friend bool operator==(const StandInTrack&, const StandInTrack&) = default;
};

struct StandInAudioFile {
  std::string id;
  std::filesystem::path path;
  std::int64_t frames = 0;
  std::int32_t channels = 1;
  std::int32_t sampleRate = 48000;

  friend bool operator==(const StandInAudioFile&, const StandInAudioFile&) = default;
};

// A clip: a range of one audio file, on a track at a timeline position, or only in the clip list
// when `track` is empty. Positions in samples of the session rate.
struct StandInClip {
  std::string id;
  std::string name;
  std::string fileId;
  std::string track;
  std::int64_t start = 0;
  std::int64_t sourceStart = 0;
  std::int64_t sourceEnd = 0;
  bool selected = false;
  // On a stereo track, the one channel (1 left, 2 right) this clip plays, as each file of a
  // split-stereo pair does; 0: the track's every channel.
  std::int32_t channel = 0;

  std::int64_t length() const { return sourceEnd - sourceStart; }
  friend bool operator==(const StandInClip&, const StandInClip&) = default;
};

struct StandInMemoryLocation {
  std::int64_t number = 0;
  std::string name;
  std::int64_t start = 0;  // samples
  std::int64_t end = 0;    // samples; equal to start for a marker
  bool isMarker = true;
  std::string trackName;
  std::int64_t colorIndex = 0;
  std::string comments;

  friend bool operator==(const StandInMemoryLocation&, const StandInMemoryLocation&) = default;
};

// An output path or a bus of the session's I/O configuration: what a bounce's mix source names.
struct StandInIOPath {
  std::string name;
  std::string format = "Stereo";  // "Mono" or "Stereo"
  bool active = true;
  // An output's hardware channels ("A 1-2"); a bus's output path ("Out 1-2"), or "path n/a".
  std::string mapping;

  friend bool operator==(const StandInIOPath&, const StandInIOPath&) = default;
};

// The selection and its pre/post-roll, kept as lengths so that the roll travels with the selection
// on hosts that keep it; all in samples.
struct StandInSelection {
  std::int64_t in = 0;
  std::int64_t out = 0;
  std::int64_t marker = 0;
  std::int64_t preRollLength = 0;
  std::int64_t postRollLength = 0;
  bool preRollEnabled = false;
  bool postRollEnabled = false;

  std::int64_t preRollStart() const { return in - preRollLength < 0 ? 0 : in - preRollLength; }
  std::int64_t postRollStop() const { return out + postRollLength; }
  friend bool operator==(const StandInSelection&, const StandInSelection&) = default;
};

struct SessionDocument {
  // What the session file may hold at most: a guard against a damaged or hostile file.
  static constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{16} << 20;
  static constexpr std::string_view kAudioFolder = "Audio Files";
  static constexpr std::string_view kBounceFolder = "Bounced Files";
  static constexpr std::string_view kExtension = ".ptx";

  std::string name;
  std::filesystem::path folder;  // the session folder; the file is folder / (name + ".ptx")
  std::int32_t sampleRate = 48000;
  std::string bitDepth = "Bit24";
  std::string fileType = "FT_WAVE";
  std::vector<StandInTrack> tracks;
  std::vector<StandInAudioFile> files;
  std::vector<StandInClip> clips;
  std::vector<StandInMemoryLocation> memoryLocations;
  std::vector<StandInIOPath> outputs = defaultOutputs();
  std::vector<StandInIOPath> buses = defaultBuses();
  StandInSelection selection;
  bool playing = false;
  std::vector<std::uint32_t> palette = defaultPalette();

  std::filesystem::path filePath() const;
  std::filesystem::path audioFolder() const { return folder / kAudioFolder; }
  std::filesystem::path bounceFolder() const { return folder / kBounceFolder; }

  StandInTrack* track(std::string_view trackName);
  const StandInTrack* track(std::string_view trackName) const;
  const StandInAudioFile* file(std::string_view fileId) const;
  // `wanted` when no track has it yet, else `wanted` followed by " 1", " 2", ... whichever is free.
  std::string uniqueTrackName(const std::string& wanted) const;
  // `base` followed by " 1", " 2", ... whichever is free first (for tracks made several at once).
  std::string numberedTrackName(const std::string& base) const;

  // A new empty session named `name` in `folder` (created with its two sub-folders) and saved.
  // Throws std::runtime_error when the folders cannot be made or the file cannot be written.
  static SessionDocument create(const std::string& name, const std::filesystem::path& folder, std::int32_t sampleRate,
                                const std::string& bitDepth);
  // The session in the file `file`. Throws std::runtime_error for a missing, oversized or
  // unreadable file.
  static SessionDocument load(const std::filesystem::path& file);
  // The session file inside `folder` (the one "*.ptx" there), or nothing.
  static std::optional<std::filesystem::path> findSessionFile(const std::filesystem::path& folder);
  // Writes the session file atomically (a temporary file renamed over it). Throws std::runtime_error.
  void save() const;

  // 24 entries of the track palette, fully opaque.
  static std::vector<std::uint32_t> defaultPalette();
  // "Out 1-2" on A 1-2 and "Out 3-4" on A 3-4, both stereo.
  static std::vector<StandInIOPath> defaultOutputs();
  // "Bus 1-2", stereo, into "Out 1-2".
  static std::vector<StandInIOPath> defaultBuses();

  friend bool operator==(const SessionDocument&, const SessionDocument&) = default;
};

}  // namespace standin
