// PTSLCommand: every Pro Tools scripting command the system can send, with its wire name (the raw
// value, used in every log line and error text that names a command) and its numeric command id
// (what the transport writes into the request header).
//
// Pure; call from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLCommand : std::uint8_t {
  registerConnection,
  getPTSLVersion,
  openSession,
  closeSession,
  createSession,
  getSessionName,
  getSessionPath,
  getSessionSampleRate,
  getSessionAudioFormat,
  getSessionBitDepth,
  getFileLocation,
  exportSessionInfoAsText,
  getClipList,
  getMemoryLocations,
  setTimelineSelection,
  getTimelineSelection,
  getTrackList,
  selectAllClipsOnTrack,
  importAudio,
  exportMix,
  createNewTracks,
  deleteTracks,
  setTrackSoloState,
  setTrackMuteState,
  renameTargetTrack,
  renameTargetClip,
  getColorPalette,
  setTrackColor,
  selectTracksByName,
  setTrackOpenState,
  togglePlayState,
  getTransportState,
  cut,
  paste,
  subscribeToEvents,
  pollEvents,
};

inline constexpr platform::RawValueTable<PTSLCommand, 36> kPTSLCommandCases{
    "PTSLCommand",
    {{
        {PTSLCommand::registerConnection, "RegisterConnection"},
        {PTSLCommand::getPTSLVersion, "GetPTSLVersion"},
        {PTSLCommand::openSession, "OpenSession"},
        {PTSLCommand::closeSession, "CloseSession"},
        {PTSLCommand::createSession, "CreateSession"},
        {PTSLCommand::getSessionName, "GetSessionName"},
        {PTSLCommand::getSessionPath, "GetSessionPath"},
        {PTSLCommand::getSessionSampleRate, "GetSessionSampleRate"},
        {PTSLCommand::getSessionAudioFormat, "GetSessionAudioFormat"},
        {PTSLCommand::getSessionBitDepth, "GetSessionBitDepth"},
        {PTSLCommand::getFileLocation, "GetFileLocation"},
        {PTSLCommand::exportSessionInfoAsText, "ExportSessionInfoAsText"},
        {PTSLCommand::getClipList, "GetClipList"},
        {PTSLCommand::getMemoryLocations, "GetMemoryLocations"},
        {PTSLCommand::setTimelineSelection, "SetTimelineSelection"},
        {PTSLCommand::getTimelineSelection, "GetTimelineSelection"},
        {PTSLCommand::getTrackList, "GetTrackList"},
        {PTSLCommand::selectAllClipsOnTrack, "SelectAllClipsOnTrack"},
        {PTSLCommand::importAudio, "Import"},
        {PTSLCommand::exportMix, "ExportMix"},
        {PTSLCommand::createNewTracks, "CreateNewTracks"},
        {PTSLCommand::deleteTracks, "DeleteTracks"},
        {PTSLCommand::setTrackSoloState, "SetTrackSoloState"},
        {PTSLCommand::setTrackMuteState, "SetTrackMuteState"},
        {PTSLCommand::renameTargetTrack, "RenameTargetTrack"},
        {PTSLCommand::renameTargetClip, "RenameTargetClip"},
        {PTSLCommand::getColorPalette, "GetColorPalette"},
        {PTSLCommand::setTrackColor, "SetTrackColor"},
        {PTSLCommand::selectTracksByName, "SelectTracksByName"},
        {PTSLCommand::setTrackOpenState, "SetTrackOpenState"},
        {PTSLCommand::togglePlayState, "TogglePlayState"},
        {PTSLCommand::getTransportState, "GetTransportState"},
        {PTSLCommand::cut, "Cut"},
        {PTSLCommand::paste, "Paste"},
        {PTSLCommand::subscribeToEvents, "SubscribeToEvents"},
        {PTSLCommand::pollEvents, "PollEvents"},
    }}};
constexpr const auto& rawValueTable(PTSLCommand) { return kPTSLCommandCases; }

// The command id of the published interface (not in case order, with gaps).
constexpr std::int32_t commandId(PTSLCommand command) {
  constexpr std::int32_t ids[] = {70, 55, 1,  17, 0,  42, 43, 35, 34,  36,  16,  30,  125, 69,  81,  82,  3,   4,
                                  2,  28, 72, 157, 86, 85, 8,  63, 156, 153, 73, 96, 64,  59, 20, 22, 132, 135};
  return ids[static_cast<std::size_t>(command)];
}

// The command of a command id, or nothing for an id the system does not send.
std::optional<PTSLCommand> commandForId(std::int32_t id);

}  // namespace varda::protools
