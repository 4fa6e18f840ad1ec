// ProToolsSessionInfoParser: reads the session information Pro Tools exports as text and builds the
// session's arrangement from it: for every track the clips placed on it, each with the audio file it
// plays, its start on the timeline and its length.
//
// The session-info repository parses the text it asks Pro Tools for and then refines the result
// with the clip list (SessionArrangementRefiner), which knows where in its file each clip begins;
// the text does not, so every parsed clip has source start 0. The bounce's timeline-bounds step
// reads arrangements through here too. `referencesAAFMedia` tells whether the session's media comes
// from an AAF file, which the system cannot follow to audio files.
//
// The text, as read here:
// - Lines end at any line break: LF, VT, FF, CR, NEL (U+0085), LS (U+2028) and PS (U+2029); a CR
//   directly followed by an LF is one break, so text written with CR LF line ends reads exactly as
//   with LF. Bytes that are not well-formed UTF-8 are read as U+FFFD.
// - Section headers ("ONLINE CLIPS IN SESSION", "ONLINE FILES IN SESSION", "OFFLINE FILES IN
//   SESSION", "FILES IN SESSION" (older exports), "TRACK LISTING", "PLUG-INS LISTING", "MARKERS
//   LISTING") are recognised with all white space removed and in any letter case, so spaced capitals
//   ("T R A C K  L I S T I N G") and lower case match. A section runs to the next of these headers;
//   blank lines do not end one.
// - Columns are separated by tabs and trimmed of spaces and tabs.
// - The online clips section maps a clip name to its source file name; the files sections (online,
//   offline, or the older undivided one) give each file name the colon-separated folder paths
//   ("Studio:Projects:Audio Files:") where it lives; the track listing holds a block per track
//   ("TRACK NAME:" line, then a clip table after a line starting with "CHANNEL") whose rows are
//   channel, event, clip name, start, end, duration, state. A block ends at the next "TRACK NAME:"
//   line or section header, and at a blank line only before its clip table has begun: a
//   multichannel track lists each channel's rows after blank lines. Rows need at least four
//   columns; with four the clip has no length, with five it is end minus start, with six or more the
//   duration column (or end minus start when that does not read). A negative length becomes 0.
//   A row on another channel than the first row of the same file at the same start is that clip
//   again (an interleaved file on every channel of its track) and is not a clip of its own.
// - A time field is plain seconds (at most one day), minutes:seconds, hours:minutes:seconds or
//   hours:minutes:seconds:frames (frames ignored); each piece a finite decimal number (optional
//   sign, digits, optional fraction and exponent; no infinities, NaN or hexadecimal forms), and the
//   seconds they add up to finite.
//
// A clip's file is found through the clip map (exact clip name, else the longest clip-map name that
// the clip's name begins with, whole characters only), then looked for in the folders of its
// locations (under /Volumes/<all pieces>, then /<pieces after the volume>) and last in the session's
// audio folder. A file found nowhere still yields a clip: in the first candidate folder that exists,
// else in the audio folder; callers check existence themselves.
//
// Nothing is thrown and nothing is reported to the caller: rows that cannot be read are skipped and
// counted, and every parse logs one summary line at information level in the scripting log.
//
// All functions are pure apart from existence checks and that log line, keep no state between calls
// and may run on any thread at once.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "VardaProToolsKit/Models/SessionTrackImport.h"

namespace varda::protools {

class ProToolsSessionInfoParser final {
 public:
  ProToolsSessionInfoParser() = delete;

  // Whether any item (file, folder, or what a symbolic link leads to) exists at a path. Called only
  // on the parsing thread, during the call that was given it. Tests pass a fake file system.
  using ItemExists = std::function<bool(const std::filesystem::path&)>;
  // The local file system's answer; false when the path cannot be examined.
  static bool itemExistsOnDisk(const std::filesystem::path& path);

  // What one parse found and skipped, as its summary log line reports it.
  struct Counts {
    std::size_t tracks = 0;
    std::size_t clips = 0;
    // Entries of the clip-name to file-name map.
    std::size_t clipMap = 0;
    // Clip rows seen (rows of at least four columns inside a clip table).
    std::size_t rows = 0;
    // Rows whose clip name leads to no file.
    std::size_t joinMisses = 0;
    // Rows whose start time does not read.
    std::size_t timeFails = 0;
    // Distinct files found in a folder other than the audio folder.
    std::size_t elsewhere = 0;

    friend bool operator==(const Counts&, const Counts&) = default;
  };

  struct Result {
    // One track per track block, in text order (a block without clips included), each with its clips
    // in row order; empty when the text has no track listing.
    std::vector<SessionTrackImport> tracks;
    Counts counts;
  };

  // The arrangement the text describes. `audioFolder` is the folder in which the session's own audio
  // files live: where files of unknown location are taken to be, and the last place searched.
  // Never fails.
  static std::vector<SessionTrackImport> parse(std::string_view text, const std::filesystem::path& audioFolder,
                                               const ItemExists& itemExists = itemExistsOnDisk);
  // The same, with the counts of the summary line.
  static Result parseCounting(std::string_view text, const std::filesystem::path& audioFolder,
                              const ItemExists& itemExists = itemExistsOnDisk);

  // True when a clip of the online clips section names a source file ending in ".aaf", or the first
  // column of a line of the online or offline files sections does, in any letter case.
  static bool referencesAAFMedia(std::string_view text);

  // The seconds a time field spells (see the type comment), or absent.
  static std::optional<double> parseTime(std::string_view field);

  // The local folders a colon-separated location may stand for, in search order: the volume form
  // "/Volumes/<pieces>" and the root form "/<pieces after the first>" ("/" for a single piece).
  // Empty pieces are dropped; a location without pieces gives no folder.
  static std::vector<std::filesystem::path> posixDirectories(std::string_view hfsPath);
};

}  // namespace varda::protools
