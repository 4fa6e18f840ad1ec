// The track operations of the scripting client: the track list, the selection, the solo and mute
// snapshot, and the commands that create, delete, rename, select, solo, mute, open and colour
// tracks or read the track colour palette.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Messaging/Color/BodyGetColorPalette.h"
#include "VardaProToolsKit/Messaging/Color/BodySetTrackColor.h"
#include "VardaProToolsKit/Messaging/Color/ColorPaletteReply.h"
#include "VardaProToolsKit/Messaging/Track/BodyCreateNewTracks.h"
#include "VardaProToolsKit/Messaging/Track/BodyDeleteTracks.h"
#include "VardaProToolsKit/Messaging/Track/BodyRenameTargetClip.h"
#include "VardaProToolsKit/Messaging/Track/BodyRenameTargetTrack.h"
#include "VardaProToolsKit/Messaging/Track/BodySelectTracksByName.h"
#include "VardaProToolsKit/Messaging/Track/BodyTrackMessage.h"
#include "VardaProToolsKit/Messaging/Track/BodyTrackState.h"
#include "VardaProToolsKit/Messaging/Track/CreateNewTracksReply.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "VardaProToolsKit/Session/PTSLVocabulary.h"

namespace varda::protools {
namespace {

constexpr std::string_view kTrackListMissing = "PTSL GetTrackList response missing 'track_list'";
constexpr std::string_view kRequires2025_10 = " requires Pro Tools 2025.10 or later";

// Refuses a command the detected host lacks, before anything is sent: "<command> requires Pro
// Tools 2025.10 or later".
void requireCapability(bool available, PTSLCommand command) {
  if (!available) {
    throw PTSLError::commandFailed(std::string(platform::rawValue(command)) + std::string(kRequires2025_10));
  }
}

// The entries of "track_list" when the reply is an object holding an array of objects there.
std::optional<std::vector<platform::Dictionary>> trackListEntries(const platform::Value& reply) {
  const platform::Dictionary* object = reply.dictionaryIf();
  const platform::Value* list = object == nullptr ? nullptr : object->find("track_list");
  const platform::Array* array = list == nullptr ? nullptr : list->arrayIf();
  if (array == nullptr) return std::nullopt;
  std::vector<platform::Dictionary> entries;
  entries.reserve(array->size());
  for (const platform::Value& element : *array) {
    const platform::Dictionary* entry = element.dictionaryIf();
    if (entry == nullptr) return std::nullopt;
    entries.push_back(*entry);
  }
  return entries;
}

// The list a reply record carries, or the empty list when the reply does not read as the record
// or lacks the list: a created-tracks or palette reply that cannot be read is not a failure.
template <class Reply, class Field>
std::vector<std::string> listOrEmpty(const PTSLResponse& response, Field field) {
  try {
    return (response.decodeBody<Reply>().*field).value_or(std::vector<std::string>{});
  } catch (const PTSLError&) {
    return {};
  }
}

}  // namespace

GRPCPTSLClient::TrackListReply GRPCPTSLClient::fetchTrackList(bool selectedOnly, std::string_view logLabel,
                                                              std::stop_token stop) {
  PTSLResponse response = perform(PTSLCommand::getTrackList, BodyTrackMessage(hostVersion(), selectedOnly), stop);
  const platform::Value reply = readReplyBody(response);
  auto entries = trackListEntries(reply);
  if (!entries) {
    ptslLog().error("PTSL {}: no 'track_list' in body: {}", logLabel, bodyExcerpt(response.bodyJSON));
    throw PTSLError::commandFailed(std::string(kTrackListMissing));
  }
  return TrackListReply{std::move(*entries), std::move(response.bodyJSON)};
}

std::vector<Track> GRPCPTSLClient::getTrackList(std::stop_token stop) {
  const TrackListReply reply = fetchTrackList(false, "GetTrackList", stop);
  if (reply.entries.empty()) {
    ptslLog().info("PTSL GetTrackList → 0 tracks; body: {}", bodyExcerpt(reply.bodyJSON));
    return {};
  }
  std::vector<Track> tracks;
  tracks.reserve(reply.entries.size());
  for (const platform::Dictionary& entry : reply.entries) tracks.push_back(Track::fromPtslEntry(entry));
  return tracks;
}

std::vector<Track> GRPCPTSLClient::getSelectedTracks(std::stop_token stop) {
  const TrackListReply reply = fetchTrackList(true, "GetTrackList(selected)", stop);
  std::vector<Track> selected;
  selected.reserve(reply.entries.size());
  for (const platform::Dictionary& entry : reply.entries) selected.push_back(Track::fromPtslEntry(entry));

  // A selected folder stands for its members: a track directly inside a selected folder is
  // dropped. Only the direct parent counts, by exact name; in nested selected folders only the
  // outermost remains, because an inner folder's name stays in the set after it is dropped.
  std::unordered_set<std::string> names;
  for (const Track& track : selected) names.insert(track.name);
  std::vector<Track> kept;
  kept.reserve(selected.size());
  for (Track& track : selected) {
    if (track.parent.empty() || !names.contains(track.parent)) kept.push_back(std::move(track));
  }
  ptslLog().info("PTSL selected tracks: {} → {} after dropping members of selected folders", selected.size(),
                 kept.size());
  return kept;
}

std::vector<TrackIsolationState> GRPCPTSLClient::trackIsolationStates(std::stop_token stop) {
  const TrackListReply reply = fetchTrackList(false, "GetTrackList (isolation)", stop);
  std::vector<TrackIsolationState> states;
  states.reserve(reply.entries.size());
  for (const platform::Dictionary& entry : reply.entries) {
    // An entry without a name cannot be put back afterwards; it is left out silently.
    if (auto state = TrackIsolationState::fromPtslEntry(entry)) states.push_back(std::move(*state));
  }
  const auto count = [&states](bool TrackIsolationState::*flag) {
    return std::count_if(states.begin(), states.end(), [flag](const TrackIsolationState& s) { return s.*flag; });
  };
  ptslLog().info("PTSL isolation snapshot: {} tracks — soloed {}, muted {}, solo-safe {}", states.size(),
                 count(&TrackIsolationState::isSoloed), count(&TrackIsolationState::isMuted),
                 count(&TrackIsolationState::isSoloSafe));
  return states;
}

std::vector<std::string> GRPCPTSLClient::createTracks(std::int64_t count, const std::string& name,
                                                      PTSLTrackFormat format, PTSLNewTrackType type,
                                                      PTSLTrackTimebase timebase,
                                                      PTSLTrackInsertionPoint insertionPoint,
                                                      const std::optional<std::string>& relativeTo,
                                                      std::stop_token stop) {
  // The host version only chooses the spelling of the track type; creation runs on every version.
  const BodyCreateNewTracks body{.number_of_tracks = count,
                                 .track_name = name,
                                 .track_format = format,
                                 .track_type = type,
                                 .track_timebase = timebase,
                                 .insertion_point_position = insertionPoint,
                                 .insertion_point_track_name = relativeTo,
                                 .hostVersion = hostVersion()};
  const PTSLResponse response = perform(PTSLCommand::createNewTracks, body, stop);
  return listOrEmpty<CreateNewTracksReply>(response, &CreateNewTracksReply::created_track_names);
}

void GRPCPTSLClient::deleteTracks(const std::vector<std::string>& names, std::stop_token stop) {
  requireCapability(PTSLVocabulary::hasDeleteTracks(hostVersion()), PTSLCommand::deleteTracks);
  perform(PTSLCommand::deleteTracks, BodyDeleteTracks{.track_names = names}, stop);
}

void GRPCPTSLClient::setTrackSoloState(const std::vector<std::string>& trackNames, bool enabled,
                                       std::stop_token stop) {
  perform(PTSLCommand::setTrackSoloState, BodyTrackState{.track_names = trackNames, .enabled = enabled}, stop);
}

void GRPCPTSLClient::setTrackMuteState(const std::vector<std::string>& trackNames, bool enabled,
                                       std::stop_token stop) {
  perform(PTSLCommand::setTrackMuteState, BodyTrackState{.track_names = trackNames, .enabled = enabled}, stop);
}

void GRPCPTSLClient::setTrackOpenState(const std::vector<std::string>& trackNames, bool enabled,
                                       std::stop_token stop) {
  perform(PTSLCommand::setTrackOpenState, BodyTrackState{.track_names = trackNames, .enabled = enabled}, stop);
}

void GRPCPTSLClient::renameTargetTrack(const std::string& currentName, const std::string& newName,
                                       std::stop_token stop) {
  perform(PTSLCommand::renameTargetTrack, BodyRenameTargetTrack{.current_name = currentName, .new_name = newName},
          stop);
}

void GRPCPTSLClient::renameTargetClip(const std::string& clipName, const std::string& newName, bool renameFile,
                                      std::stop_token stop) {
  perform(PTSLCommand::renameTargetClip,
          BodyRenameTargetClip{.clip_name = clipName, .new_name = newName, .rename_file = renameFile}, stop);
}

std::vector<std::string> GRPCPTSLClient::trackColorPalette(std::stop_token stop) {
  requireCapability(PTSLVocabulary::hasTrackColors(hostVersion()), PTSLCommand::getColorPalette);
  const PTSLResponse response = perform(
      PTSLCommand::getColorPalette, BodyGetColorPalette{.color_palette_target = PTSLColorPaletteTarget::tracks}, stop);
  return listOrEmpty<ColorPaletteReply>(response, &ColorPaletteReply::color_list);
}

void GRPCPTSLClient::setTrackColor(const std::vector<std::string>& trackNames, std::int64_t colorIndex,
                                   std::stop_token stop) {
  requireCapability(PTSLVocabulary::hasTrackColors(hostVersion()), PTSLCommand::setTrackColor);
  perform(PTSLCommand::setTrackColor, BodySetTrackColor{.track_names = trackNames, .color_index = colorIndex}, stop);
}

void GRPCPTSLClient::selectTracksByName(const std::vector<std::string>& trackNames, PTSLSelectionMode mode,
                                        std::stop_token stop) {
  perform(PTSLCommand::selectTracksByName, BodySelectTracksByName{.track_names = trackNames, .selection_mode = mode},
          stop);
}

}  // namespace varda::protools
