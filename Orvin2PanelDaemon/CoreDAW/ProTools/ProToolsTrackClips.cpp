/*
 * Parses the session-info text once into a snapshot; later look-ups read only that, so clips moved
 * afterwards show up only in a new read().
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackClips.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "VardaProToolsKit/Session/ProToolsSessionInfoParser.h"

namespace orvin2 {

namespace pt = varda::protools;

ProToolsTrackClips ProToolsTrackClips::read(pt::PTSLClient& ptsl, std::stop_token stop) {
  return fromSessionInfo(ptsl.exportSessionInfoAsText(stop));
}

ProToolsTrackClips ProToolsTrackClips::fromSessionInfo(std::string_view text) {
  ProToolsTrackClips clips;
  // Only the placement matters here, not where the files are.
  clips.tracks_ = pt::ProToolsSessionInfoParser::parse(text, std::filesystem::path("/"),
                                                       [](const std::filesystem::path&) { return false; });
  return clips;
}

std::optional<std::vector<pt::SessionClipImport>> ProToolsTrackClips::on(std::string_view track) const {
  const auto found = std::find_if(tracks_.begin(), tracks_.end(),
                                  [&](const pt::SessionTrackImport& candidate) { return candidate.name == track; });
  // An absent result means the track is not listed, whereas a listed track without clips gives an
  // empty vector. Callers that must tell the two apart need on(), since count() answers 0 for
  // both.
  if (found == tracks_.end()) return std::nullopt;
  return found->clips;
}

std::size_t ProToolsTrackClips::count(std::string_view track) const {
  const auto clips = on(track);
  return clips ? clips->size() : 0;
}

}  // namespace orvin2
