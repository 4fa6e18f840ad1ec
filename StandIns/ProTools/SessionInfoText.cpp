/*
 * Renders a session document as the text export, building it in one string from top to bottom. The
 * clean-up, file-table and channel helpers feed `render`, which turns positions and lengths into
 * text through two time scales. File rows are gathered before the header is written, because the
 * header's count and the file sections both use them. Names pass through `cell` on their way into
 * the text, and the final line-break conversion relies on that. The document is only read, and the
 * disk is consulted just for whether files exist.
 */
#include "StandIns/ProTools/SessionInfoText.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace standin {
namespace {

namespace fs = std::filesystem;

// The text with every character the table would read as a column or line break (tab, LF, VT, FF,
// CR, NEL, LS, PS) replaced by a space.
std::string cell(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
      out += ' ';
    } else if (text.substr(i, 2) == "\xC2\x85") {
      // These breaks are UTF-8 sequences of two or three bytes, so the extra step plus the loop's
      // own increment consumes the whole sequence: "a", C2, 85, "b" becomes "a b". Near the end
      // `substr` just returns fewer bytes, which match nothing.
      out += ' ';
      i += 1;
    } else if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") {
      out += ' ';
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Any token other than the two tested, including an unknown one, reads as 24-bit.
std::string bitDepthText(const std::string& token) {
  if (token == "Bit16") return "16-bit";
  if (token == "Bit32Float") return "32-bit float";
  return "24-bit";
}

// A relative path is resolved against the session folder, not the process's working directory.
// Normalising is purely lexical: with the folder /tmp/Song, "Audio Files/../Kick.wav" becomes
// /tmp/Song/Kick.wav without touching the disk.
fs::path absoluteIn(const SessionDocument& session, const fs::path& path) {
  return (path.is_absolute() ? path : session.folder / path).lexically_normal();
}

struct FileRow {
  std::string name;
  std::string location;
  bool online = true;
};

std::vector<FileRow> fileRows(const SessionDocument& session, const SessionInfoTextStyle& style) {
  std::vector<FileRow> rows;
  // The single substitute row replaces the session's own files, so the header counts one file; it
  // is marked online without a disk check, so no offline section appears.
  if (style.aafMediaFile) {
    rows.push_back({cell(*style.aafMediaFile), SessionInfoText::hfsLocation(session.folder), true});
    return rows;
  }
  for (const auto& file : session.files) {
    const fs::path path = absoluteIn(session, file.path);
    std::error_code error;
    // The error-code overload does not throw on a file system error; it returns false, so a file
    // that cannot be queried is listed as offline.
    rows.push_back({cell(path.filename().string()), SessionInfoText::hfsLocation(path.parent_path()),
                    fs::exists(path, error)});
  }
  return rows;
}

// Words keep this fixed order: a hidden, inactive track gives "Inactive Hidden", and a track with
// no flag set gives an empty text. Muting is not included, since it is written on each clip row.
std::string trackState(const StandInTrack& track) {
  std::string state;
  const auto add = [&state](bool set, std::string_view word) {
    if (!set) return;
    if (!state.empty()) state += ' ';
    state += word;
  };
  add(track.inactive, "Inactive");
  add(track.hidden, "Hidden");
  add(track.soloSafe, "Solo Safe");
  return state;
}

int channelCount(const StandInTrack& track) { return track.format == "TF_Stereo" ? 2 : 1; }

// Whether `clip` is listed among the rows of `channel` of a track with `channels` channels.
bool playsOn(const StandInClip& clip, int channel, int channels) {
  // On a stereo track, a clip with channel 0 passes for both channels and one with channel 2 only
  // for the second. A single-channel track takes its clips whatever their channel value.
  return channels == 1 || clip.channel == 0 || clip.channel == channel;
}

void fileSection(std::string& text, std::string_view title, const std::vector<FileRow>& rows, bool online) {
  text += fmt::format("{}\nFilename                                \tLocation\n", title);
  // The width of 40 is a minimum: a longer name is not cut but pushes the tab along, so columns
  // are separated by tabs, not by position.
  for (const auto& row : rows) {
    if (row.online == online) text += fmt::format("{:<40}\t{}\n", row.name, row.location);
  }
  text += "\n\n";
}

}  // namespace

std::string SessionInfoText::hfsLocation(const fs::path& folder) {
  std::string location(kVolumeName);
  location += ':';
  for (const auto& piece : folder.lexically_normal().relative_path()) {
    std::string name = piece.string();
    // A trailing slash on the folder yields an empty last piece, which would otherwise add a
    // second ":" at the end.
    if (name.empty()) continue;
    for (char& c : name) {
      if (c == ':') c = '/';
    }
    location += cell(name);
    location += ':';
  }
  return location;
}

std::string SessionInfoText::render(const SessionDocument& session, const SessionInfoTextRequest& request,
                                    const SessionInfoTextStyle& style) {
  // Positions on the session's own scale: time code from its start, bars and beats at its tempo
  // and meter.
  const TimelineScale scale = TimelineScale::of(session);
  const auto time = [&](std::int64_t samples) { return TimelineText::format(samples, request.unit, scale); };
  // A length counts from zero, not from the start time code.
  TimelineScale lengthScale = scale;
  // Changed on a copy, because `time` holds `scale` by reference and still needs the session's
  // start.
  lengthScale.timecodeStartFrames = 0;
  const auto length = [&](std::int64_t samples) { return TimelineText::format(samples, request.unit, lengthScale); };
  const auto sourceOf = [&](const StandInClip& clip) -> std::string {
    if (style.aafMediaFile) return cell(*style.aafMediaFile);
    const auto* file = session.file(clip.fileId);
    return file ? cell(file->path.filename().string()) : std::string();
  };

  std::size_t audioTracks = 0;
  for (const auto& track : session.tracks) {
    if (track.type == "TT_Audio") ++audioTracks;
  }
  const auto files = fileRows(session, style);

  std::string text;
  text += fmt::format("SESSION NAME:\t{}\n", cell(session.name));
  text += fmt::format("SAMPLE RATE:\t{:.6f}\n", static_cast<double>(session.sampleRate));
  text += fmt::format("BIT DEPTH:\t{}\n", bitDepthText(session.bitDepth));
  text += fmt::format("SESSION START TIMECODE:\t{}\n", cell(session.timeline.startTimecode));
  text += fmt::format("TIMECODE FORMAT:\t{} Frame\n", session.timeline.timecodeFps);
  text += fmt::format("# OF AUDIO TRACKS:\t{}\n", audioTracks);
  text += fmt::format("# OF AUDIO CLIPS:\t{}\n", session.clips.size());
  text += fmt::format("# OF AUDIO FILES:\t{}\n\n\n", files.size());

  if (request.includeFileList) {
    fileSection(text, "O N L I N E  F I L E S  I N  S E S S I O N", files, true);
    const bool anyOffline = std::any_of(files.begin(), files.end(), [](const FileRow& row) { return !row.online; });
    if (anyOffline) fileSection(text, "O F F L I N E  F I L E S  I N  S E S S I O N", files, false);
  }
  if (request.includeClipList) {
    text += "O N L I N E  C L I P S  I N  S E S S I O N\nCLIP NAME                               \tSource File\n";
    for (const auto& clip : session.clips) text += fmt::format("{:<40}\t{}\n", cell(clip.name), sourceOf(clip));
    text += "\n\n";
  }
  if (request.includePluginList) {
    text +=
        "P L U G - I N S  L I S T I N G\nMANUFACTURER            \tPLUG-IN NAME            \tVERSION         "
        "\tFORMAT          \tSTEREO #        \tINSTANCES       \n\n\n";
  }
  if (request.includeTrackEdls) {
    text += "T R A C K  L I S T I N G\n";
    for (const auto& track : session.tracks) {
      text += fmt::format("TRACK NAME:\t{}\nCOMMENTS:\t\nUSER DELAY:\t0 Samples\nSTATE: {}\nPLUG-INS: \n",
                          cell(track.name), trackState(track));
      text +=
          "CHANNEL \tEVENT   \tCLIP NAME                     \tSTART TIME    \tEND TIME      \tDURATION      "
          "\tSTATE\n";
      const int channels = channelCount(track);
      for (int channel = 1; channel <= channels; ++channel) {
        // Each further channel's rows follow two blank lines, as the workstation writes them.
        if (channel > 1) text += "\n\n";
        // Restarts for each channel; rows follow the order of `session.clips`, with no sorting by
        // start time.
        int event = 0;
        for (const auto& clip : session.clips) {
          // Clips are tied to tracks by the raw name, before any clean-up by `cell`.
          if (clip.track != track.name || !playsOn(clip, channel, channels)) continue;
          // The end is derived from the source range: start 48000 with source 24000 to 72000 has
          // length 48000 and ends at 96000.
          text += fmt::format("{:<8}\t{:<8}\t{:<30}\t{:<14}\t{:<14}\t{:<14}\t{}\n", channel, ++event, cell(clip.name),
                              time(clip.start), time(clip.start + clip.length()), length(clip.length()),
                              track.muted ? "Muted" : "Unmuted");
        }
      }
      text += "\n";
    }
    text += "\n";
  }
  if (request.includeMarkers) {
    text +=
        "M A R K E R S  L I S T I N G\n#   \tLOCATION     \tTIME REFERENCE    \tUNITS    \tNAME                    "
        "         \tCOMMENTS\n";
    for (const auto& marker : session.memoryLocations) {
      // The start is written twice, in the requested unit and as a raw sample count, which is why
      // the units column is the fixed word "Samples".
      text += fmt::format("{:<4}\t{:<13}\t{:<18}\tSamples  \t{:<33}\t{}\n", marker.number, time(marker.start),
                          marker.start, cell(marker.name), cell(marker.comments));
    }
  }

  // Sections are built with bare LF and converted once here. This works because `cell` has already
  // removed CR and LF from names, so no CR is doubled.
  if (style.lineBreak == LineBreak::lf) return text;
  std::string crLf;
  crLf.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') crLf += '\r';
    crLf += c;
  }
  return crLf;
}

}  // namespace standin
