/*
 * Picks the selected audio tracks that lack a given format and converts one track at a time,
 * adjusting its input, gain and clips to match.
 */
#include "StandIns/ProTools/UI/TrackWidthChange.h"

namespace standin::ui {

std::vector<std::string> TrackWidthChange::candidates(const SessionDocument& session, std::string_view format) {
  std::vector<std::string> names;
  for (const auto& t : session.tracks) {
    if (t.selected && t.type == "TT_Audio" && t.format != format) names.push_back(t.name);
  }
  return names;
}

bool TrackWidthChange::convert(SessionDocument& session, const std::string& name, std::string_view format) {
  StandInTrack* track = session.track(name);
  if (!track || track->type != "TT_Audio" || track->format == format) return false;
  track->format = std::string(format);
  track->effectGainDb = 0;
  const bool stereo = format == kStereo;
  // Only a single default input widens: "In 3" becomes "In 1-2", while "In 3-4" contains a dash
  // and stays as it is.
  if (stereo && track->input.starts_with("In ") && track->input.find('-') == std::string::npos) track->input = "In 1-2";
  if (!stereo && track->input == "In 1-2") track->input = "In 1";
  if (!stereo) {
    for (auto& clip : session.clips) {
      if (clip.track == name) clip.channel = 0;
    }
  }
  return true;
}

}  // namespace standin::ui
