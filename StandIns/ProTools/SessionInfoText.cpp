#include "StandIns/ProTools/SessionInfoText.h"

#include <fmt/format.h>

#include "StandIns/ProTools/TimelineText.h"

namespace standin {
namespace {

std::string minSecs(std::int64_t samples, std::int64_t rate) {
  return TimelineText::format(samples, TimelineUnit::minSecs, rate);
}

std::string bitDepthText(const std::string& token) {
  if (token == "Bit16") return "16-bit";
  if (token == "Bit32Float") return "32-bit float";
  return "24-bit";
}

}  // namespace

std::string SessionInfoText::render(const SessionDocument& session) {
  std::size_t audioTracks = 0;
  for (const auto& track : session.tracks) {
    if (track.type == "TT_Audio") ++audioTracks;
  }
  std::string text;
  text += fmt::format("SESSION NAME:\t{}\n", session.name);
  text += fmt::format("SAMPLE RATE:\t{:.6f}\n", static_cast<double>(session.sampleRate));
  text += fmt::format("BIT DEPTH:\t{}\n", bitDepthText(session.bitDepth));
  text += "SESSION START:\t00:00:00:00\n";
  text += "TIMECODE FORMAT:\t30 Frame\n";
  text += fmt::format("# OF AUDIO TRACKS:\t{}\n", audioTracks);
  text += fmt::format("# OF AUDIO CLIPS:\t{}\n", session.clips.size());
  text += fmt::format("# OF AUDIO FILES:\t{}\n\n\n", session.files.size());

  text += "F I L E S  I N  S E S S I O N\nFilename\tLocation\n";
  for (const auto& file : session.files) {
    text += fmt::format("{}\t{}\n", file.path.filename().string(), file.path.parent_path().string() + "/");
  }
  text += "\n\nO N L I N E  C L I P S  I N  S E S S I O N\nCLIP NAME\tSource File\n";
  for (const auto& clip : session.clips) {
    const auto* file = session.file(clip.fileId);
    text += fmt::format("{}\t{}\n", clip.name, file ? file->path.filename().string() : std::string());
  }
  text += "\n\nT R A C K  L I S T I N G\n";
  for (const auto& track : session.tracks) {
    text += fmt::format("TRACK NAME:\t{}\nCOMMENTS:\t\nUSER DELAY:\t0 Samples\nSTATE:\t{}\n", track.name,
                        track.inactive ? "Inactive" : "");
    text +=
        "CHANNEL \tEVENT   \tCLIP NAME                     \tSTART TIME    \tEND TIME      \tDURATION      \tSTATE\n";
    int event = 0;
    for (const auto& clip : session.clips) {
      if (clip.track != track.name) continue;
      const auto end = clip.start + clip.length();
      text += fmt::format("1       \t{:<8}\t{:<30}\t{:<14}\t{:<14}\t{:<14}\t{}\n", ++event, clip.name,
                          minSecs(clip.start, session.sampleRate), minSecs(end, session.sampleRate),
                          minSecs(clip.length(), session.sampleRate), track.muted ? "Muted" : "Unmuted");
    }
    text += "\n\n";
  }
  return text;
}

}  // namespace standin
