// SessionInfoText: the session information the stand-in workstation exports as text
// (ExportSessionInfoAsText), laid out as the workstation lays out its own export so that the kit's
// session-info parser reads it as it reads the real one.
//
// The text, in order: a header of "KEY:\tvalue" lines (name, rate, bit depth, "SESSION START
// TIMECODE", time code format, counts); then, each under a spaced-capitals title and only when
// asked for, the files of the session ("O N L I N E  F I L E S  I N  S E S S I O N", and an
// offline section for files missing on disk), each with its folder as a colon-separated location
// whose first piece is the volume name ("Macintosh HD:tmp:Song:Audio Files:" for /tmp/Song/Audio
// Files), the clips with their source files, the plug-ins (always none here), the track listing
// (per track a "TRACK NAME:" block with a tab-separated clip table: channel, event, clip name,
// start, end, duration, state) and the markers. A stereo track's table lists channel 1's rows, two
// empty lines, then channel 2's rows, each channel numbering its events from 1: a clip of the
// whole track on both, a clip of one channel (a split-stereo file) only on its own. Sections are
// separated by two empty lines; a track block ends with an empty line. Times are written in the
// unit the request asks for. Tabs and line breaks inside names become spaces, so a name can never
// break the table.
//
// A session can be made to look as if its media came from an AAF file the workstation could not
// relink: every clip then names that file as its source, and the file list holds only it.
//
// Reads the file system only to tell online from offline files; callable from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "StandIns/ProTools/SessionDocument.h"
#include "StandIns/ProTools/TimelineText.h"

namespace standin {

enum class LineBreak : std::uint8_t { lf, crLf };

// How this stand-in writes the text: a trait of the pretended workstation, chosen by the test or the
// command line, not by the request.
struct SessionInfoTextStyle {
  LineBreak lineBreak = LineBreak::lf;
  // A file name ending in ".aaf" (for example "Conform.aaf") that every clip names as its source.
  std::optional<std::string> aafMediaFile;
};

// What one request asks the text to hold.
struct SessionInfoTextRequest {
  TimelineUnit unit = TimelineUnit::minSecs;
  bool includeFileList = true;
  bool includeClipList = true;
  bool includePluginList = false;
  bool includeTrackEdls = true;
  bool includeMarkers = false;
};

class SessionInfoText {
 public:
  // The volume every local folder is written under.
  static constexpr std::string_view kVolumeName = "Macintosh HD";

  SessionInfoText() = delete;

  static std::string render(const SessionDocument& session, const SessionInfoTextRequest& request = {},
                            const SessionInfoTextStyle& style = {});

  // `folder` (absolute) as a colon-separated location: the volume name, then each path piece (a ":"
  // inside a piece written as "/"), ending in ":". "/" alone is "Macintosh HD:".
  static std::string hfsLocation(const std::filesystem::path& folder);
};

}  // namespace standin
