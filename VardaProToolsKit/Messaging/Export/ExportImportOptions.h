// ExportImportOptions: how bounced files come back into the session when a bounce imports them
// (destination, place on the timeline, gaps, and what happens to video).
//
// Nested in the export mix body's location (ExportLocationInfo). Unlike the import body, this record
// carries no host version: the media destination and location always go out in their raw, older
// spelling ("MD_NewTrack", "ML_SessionStart"), also to Pro Tools 2025.6 and later.
// Write-only: a plain value, copy it on any thread.
#pragma once

#include <cstdint>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLTripleBool.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLMediaDestination.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLMediaLocation.h"

namespace varda::protools {

struct ExportImportOptions {
  PTSLMediaDestination import_destination{};
  PTSLMediaLocation import_location{};
  std::int64_t gaps_between_clips = 0;
  PTSLTripleBool import_audio_from_file{};
  PTSLTripleBool remove_existing_video_tracks{};
  PTSLTripleBool remove_existing_video_clips{};
  PTSLTripleBool clear_destination_video_track_playlist{};

  // All seven keys, always written, in field order.
  platform::Value encode() const;
};

}  // namespace varda::protools
