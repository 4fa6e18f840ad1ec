// SessionDocument: the stand-in workstation's session as it keeps it on disk: tracks, clips, the
// audio files they play, memory locations, the output paths and buses, the timeline selection with
// its pre/post-roll, the transport state, the colour palette and the state of its user interface
// (views, scroll position, the palette's "Apply to").
//
// It is the one model behind both of the stand-in's interfaces: the scripting host and the user
// interface (StandIns/ProTools/UI) read and change the same document under the host's lock, and the
// interface's windows and strips are derived from it.
//
// A session lives in its own folder: "<name>.ptx" (this stand-in's own JSON format, not the real
// workstation's), "Audio Files" and "Bounced Files". The scripting host changes a document and
// writes it only when the session is saved, as a workstation does; tests read a copy to assert on
// it, and the file for what was saved.
//
// A plain value with no locking of its own; its owner serialises access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct StandInTrack {
  std::string id;  // stable identifier, a UUID text
  std::string name;
  std::string type = "TT_Audio";     // the older-spelled type token ("TT_Audio", "TT_BasicFolder", ...)
  std::string format = "TF_Mono";    // the older-spelled format token ("TF_Mono", "TF_Stereo", ...)
  std::int64_t colorIndex = -1;      // palette position from 1, -1 for no colour
  std::uint32_t color = 0xFF808080;  // ARGB
  std::string parent;                // name of the containing folder track, empty at top level
  std::string input = "In 1";        // input path or bus, as the strip's input pop-up shows it
  std::string output = "Out 1-2";    // output path or bus, as the strip's output pop-up shows it
  std::int64_t pan = 0;              // -100 (left) ... 100 (right); the left side of a stereo track
  std::int64_t panRight = 100;       // the right side of a stereo track
  std::int64_t heightStep = 3;       // 0 micro ... 6 extreme
  // The gain of the stand-in's one insert, in dB; a bounce that bypasses effects leaves it out.
  double effectGainDb = 0;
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
  std::optional<std::uint32_t> color;  // ARGB; none until a colour is applied to the clip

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

// An input, an output path or a bus of the session's I/O configuration: what the strips' pop-ups
// and the I/O Setup window show, and what a bounce's mix source names.
struct StandInIOPath {
  std::string name;
  std::string format = "Stereo";  // "Mono" or "Stereo"
  bool active = true;
  // An input's or output's hardware channels ("A 1-2"); a bus's output path ("Out 1-2"), or
  // "path n/a".
  std::string mapping;

  friend bool operator==(const StandInIOPath&, const StandInIOPath&) = default;
};

// The Strip Silence window's four settings, kept with the session as the workstation keeps them.
struct StandInStripSilence {
  double thresholdDb = -48.0;     // -96 ... 0, in tenths of a dB
  double minDurationMs = 1000;    // 0 ... 4000
  double startPadMs = 5;          // 0 ... 4000
  double endPadMs = 20;           // 0 ... 4000

  friend bool operator==(const StandInStripSilence&, const StandInStripSilence&) = default;
};

// The state of the user interface that belongs to the session: the Edit window's views and scroll
// position, the Color Palette's "Apply to" and the Strip Silence settings.
struct StandInViewState {
  static constexpr std::string_view kApplyToTracks = "Tracks";
  static constexpr std::string_view kApplyToClipsInTracks = "Clips in Tracks";

  bool trackNumber = false;  // "View" > "Track Number"
  bool io = false;           // "View" > "Edit Window Views" > "I/O"
  // The index, among the tracks that have a strip, of the first one shown at the top of the Edit
  // window's track area.
  std::int64_t firstVisibleTrack = 0;
  std::string paletteApplyTo = std::string(kApplyToTracks);
  StandInStripSilence stripSilence;

  friend bool operator==(const StandInViewState&, const StandInViewState&) = default;
};

// The Bounce Mix dialog's settings, kept with the session as the workstation keeps them: each is
// the title its pop-up shows or the state of its check box, and the dialog opens showing them.
struct StandInBounceSettings {
  static constexpr std::string_view kFileTypes[] = {"WAV", "AIFF", "MP3"};
  static constexpr std::string_view kFileFormats[] = {"Interleaved", "Multiple mono", "Mono"};
  static constexpr std::string_view kBitDepths[] = {"16 Bit", "24 Bit", "32 Bit Float"};
  static constexpr std::string_view kSampleRates[] = {"44.1 kHz", "48 kHz",    "88.2 kHz",
                                                      "96 kHz",   "176.4 kHz", "192 kHz"};

  std::string fileType = "WAV";
  std::string fileFormat = "Interleaved";
  std::string bitDepth = "24 Bit";
  std::string sampleRate = "48 kHz";
  // An output path or a bus, by name.
  std::string mixSource = "Out 1-2";
  bool offline = true;
  // Also writes "<name>.mp3" beside a WAV or AIFF bounce, whichever way the bounce was asked for.
  bool addMp3 = false;
  bool bypassEffects = false;
  // The name the file-name field shows; empty until the first bounce from the dialog.
  std::string lastFileName;

  friend bool operator==(const StandInBounceSettings&, const StandInBounceSettings&) = default;
};

// The session's tempo and meter at bar 1 and its time code, for reading times in bars and beats and
// in time code.
struct StandInTimeline {
  // What the Time Operations and Tempo Operations windows take.
  static constexpr std::int64_t kMaxMeterNumerator = 99;
  static constexpr std::int64_t kMeterDenominators[] = {1, 2, 4, 8, 16, 32, 64};
  static constexpr double kMinTempoBpm = 1;
  static constexpr double kMaxTempoBpm = 999;

  double tempoBpm = 120;
  std::int64_t meterNumerator = 4;
  std::int64_t meterDenominator = 4;
  // The time code at session start, "hh:mm:ss:ff", at `timecodeFps` frames per second (non-drop).
  std::string startTimecode = "00:00:00:00";
  std::int64_t timecodeFps = 30;

  friend bool operator==(const StandInTimeline&, const StandInTimeline&) = default;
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
  // How a track without a colour shows its colour.
  static constexpr std::uint32_t kNoColor = 0xFF2A2A2A;
  // The colour index that means "no colour".
  static constexpr std::int64_t kNoColorIndex = -1;

  std::string name;
  std::filesystem::path folder;  // the session folder; the file is folder / (name + ".ptx")
  std::int32_t sampleRate = 48000;
  std::string bitDepth = "Bit24";
  std::string fileType = "FT_WAVE";
  std::vector<StandInTrack> tracks;
  std::vector<StandInAudioFile> files;
  std::vector<StandInClip> clips;
  std::vector<StandInMemoryLocation> memoryLocations;
  std::vector<StandInIOPath> inputs = defaultInputs();
  std::vector<StandInIOPath> outputs = defaultOutputs();
  std::vector<StandInIOPath> buses = defaultBuses();
  StandInSelection selection;
  bool playing = false;
  std::vector<std::uint32_t> palette = defaultPalette();
  StandInViewState view;
  StandInBounceSettings bounceSettings;
  StandInTimeline timeline;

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
  // `wanted` when no track has it yet, else `wanted`, `separator` and the first free number written
  // with at least `digits` digits: (".", 2) gives "Kick.01", "Kick.02", ... as an audio import names
  // clashing tracks, (".", 1) "Kick.1", ... as an import of session data does.
  std::string suffixedTrackName(const std::string& wanted, std::string_view separator, int digits) const;
  // The colour of palette position `index` (from 1), or kNoColor for -1; nothing for any other
  // index outside the palette.
  std::optional<std::uint32_t> paletteColor(std::int64_t index) const;
  // The palette position (from 1) a new track takes: the next colour in turn.
  std::int64_t nextTrackColorIndex() const;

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

  // The workstation's track palette: 69 colours, 3 rows of 23 in row-major order (row 1 the
  // brightest shade of each hue), fully opaque.
  static std::vector<std::uint32_t> defaultPalette();
  // "In 1" ... "In 8" (mono, on A 1 ... A 8) and "In 1-2" (stereo, on A 1-2).
  static std::vector<StandInIOPath> defaultInputs();
  // "Out 1-2" on A 1-2 and "Out 3-4" on A 3-4, both stereo.
  static std::vector<StandInIOPath> defaultOutputs();
  // "Out 1-2" (a bus named after the main output, which it feeds, so that bouncing the bus of
  // that name bounces the main mix) and "Bus 1-2", both stereo, into "Out 1-2".
  static std::vector<StandInIOPath> defaultBuses();
  // The palette's number of columns: a third of its size rounded up, at least 1.
  static std::size_t paletteColumns(std::size_t paletteSize);

  friend bool operator==(const SessionDocument&, const SessionDocument&) = default;
};

}  // namespace standin
