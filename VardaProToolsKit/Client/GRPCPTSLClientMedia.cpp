// The import and export operations: session data and audio files into the open session, and the
// mix bounce, with its fallback for hosts before 2025.6 that take the bounce range as the timeline
// selection.
#include <string>
#include <utility>

#include <fmt/format.h>

#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Messaging/Import/BodyImport.h"
#include "VardaProToolsKit/Models/PtslLog.h"

namespace varda::protools {
namespace {

constexpr std::string_view kMixedRangeTypes = "ExportMix start and end locations must use the same timeline type";

// The note of an export on an older host, which leaves the bounce range selected.
std::string selectionLeftNote(const std::string& start, const std::string& end) {
  return fmt::format(
      "The timeline selection was changed to the bounce range ({} to {}) for this export and was left so.", start,
      end);
}

}  // namespace

void GRPCPTSLClient::importSessionData(const std::string& fromSession, PTSLMatchTrackOptions matchOptions,
                                       PTSLMainPlaylistOptions playlistOptions, PTSLAudioMediaOptions audioOptions,
                                       const TrackDataToImport& trackData, std::stop_token stop) {
  SessionData sessionData{.audio_options = audioOptions,
                          .audio_handle_size = 0,
                          .video_options = PTSLVideoMediaOptions::linkToSource,
                          .match_options = matchOptions,
                          .playlist_options = playlistOptions,
                          .track_data_to_import = trackData,
                          .timecode_mapping_units = PTSLTimeCodeMappingOptions::maintainAbsolute,
                          .timecode_mapping_start_time = "00:00:00:00",
                          .adjust_session_start_time_to_match_source = false,
                          .hostVersion = hostVersion()};
  perform(PTSLCommand::importAudio, BodyImport(PTSLImportType::session, fromSession, std::move(sessionData)), stop);
}

std::vector<std::string> GRPCPTSLClient::importAudioAsTrack(const std::vector<std::filesystem::path>& files,
                                                            PTSLAudioOperation operation,
                                                            PTSLMediaDestination destination,
                                                            PTSLMediaLocation location,
                                                            const std::optional<std::filesystem::path>& destinationPath,
                                                            const std::optional<TimelineLocation>& spotLocation,
                                                            std::stop_token stop) {
  const HostVersion version = hostVersion();
  std::vector<std::string> fileList;
  fileList.reserve(files.size());
  for (const auto& file : files) fileList.push_back(file.string());
  AudioData audioData{
      .file_list = std::move(fileList),
      .audio_operations = operation,
      .destination = destination,
      .location = location,
      .destination_path = destinationPath ? std::optional<std::string>(destinationPath->string()) : std::nullopt,
      // Sent whatever the location; Pro Tools looks at it for a spot import only.
      .location_data = LocationData{.location_type = PTSLSpotLocationType::start,
                                    .location = spotLocation.value_or(TimelineLocation{
                                        .time_type = PTSLTimelineLocationType::minSecs, .location = "00:00:00.000"}),
                                    .hostVersion = version},
      .hostVersion = version};
  // The notes of this very command: another command of the client may have been judged meanwhile.
  return perform(PTSLCommand::importAudio, std::optional<BodyImport>(BodyImport(PTSLImportType::audio, audioData)),
                 Tolerance{}, true, stop)
      .warnings;
}

PTSLNotes GRPCPTSLClient::exportMix(const BodyExportMix& body, std::stop_token stop) {
  if (PTSLVocabulary::usesModernTokens(hostVersion())) {
    perform(PTSLCommand::exportMix, body, stop);
    return {};
  }
  // An older host bounces the timeline selection: the range travels as the selection, set first.
  PTSLNotes notes;
  if (body.start_time && body.end_time) {
    if (body.start_time->time_type != body.end_time->time_type) {
      throw PTSLError::commandFailed(std::string(kMixedRangeTypes));
    }
    PTSLNotes selectionNotes = writeTimelineSelection(body.start_time->location, body.end_time->location,
                                                      body.start_time->location, body.start_time->time_type, stop);
    notes.push_back(selectionLeftNote(body.start_time->location, body.end_time->location));
    notes.insert(notes.end(), selectionNotes.begin(), selectionNotes.end());
  }
  if (body.audio_encoding_options) {
    ptslLog().info("PTSL ExportMix: omitting 2025.06 audio_encoding_options for legacy host");
  }
  perform(PTSLCommand::exportMix, body.omittingModernFields(), stop);
  return notes;
}

}  // namespace varda::protools
