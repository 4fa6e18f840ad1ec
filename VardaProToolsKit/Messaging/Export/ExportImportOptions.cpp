/*
 * Turns the import-back settings of a bounce into one flat keyed value.
 */
#include "VardaProToolsKit/Messaging/Export/ExportImportOptions.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value ExportImportOptions::encode() const {
  // Passing the enums themselves, not token(value, version), is what selects the raw spelling:
  // newTrack goes out as MD_NewTrack, not MDestination_NewTrack.
  return platform::KeyedEncoder()
      .encode("import_destination", import_destination)
      .encode("import_location", import_location)
      .encode("gaps_between_clips", gaps_between_clips)
      .encode("import_audio_from_file", import_audio_from_file)
      .encode("remove_existing_video_tracks", remove_existing_video_tracks)
      .encode("remove_existing_video_clips", remove_existing_video_clips)
      .encode("clear_destination_video_track_playlist", clear_destination_video_track_playlist)
      .value();
}

}  // namespace varda::protools
