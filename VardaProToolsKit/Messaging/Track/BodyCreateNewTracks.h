// BodyCreateNewTracks: the body of CreateNewTracks, asking Pro Tools to create a number of tracks
// of one name, format, kind and timebase at a given place in the track list.
//
// The client's track creation builds one per command. It carries the detected host version, which
// is never written but chooses the spelling of "track_type" (see PTSLNewTrackType.h); every other
// key is spelled the same for every version. Nothing is validated: an empty name, a zero or
// negative count are written as given. Written only, never read. A plain value; copy it on any
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLNewTrackType.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLTrackFormat.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLTrackInsertionPoint.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLTrackTimebase.h"
#include "VardaProToolsKit/Messaging/Track/Pagination.h"
#include "VardaProToolsKit/Session/PTSLVocabulary.h"

namespace varda::protools {

struct BodyCreateNewTracks {
  std::int64_t number_of_tracks = 0;
  std::string track_name;
  PTSLTrackFormat track_format = PTSLTrackFormat::mono;
  PTSLNewTrackType track_type = PTSLNewTrackType::audio;
  PTSLTrackTimebase track_timebase = PTSLTrackTimebase::samples;
  // Always the whole list; not for callers to set.
  static constexpr Pagination pagination_request{.limit = 0, .offset = 0};
  PTSLTrackInsertionPoint insertion_point_position = PTSLTrackInsertionPoint::last;
  // The track the insertion point refers to; the key is left out when absent (an empty name is
  // written as the empty text).
  std::optional<std::string> insertion_point_track_name;
  // The Pro Tools version the body is written for; absent when none was detected. Never written.
  HostVersion hostVersion;

  // The keys in field order: number_of_tracks, track_name, track_format, track_type (by version),
  // track_timebase, pagination_request, insertion_point_position and, when present,
  // insertion_point_track_name.
  platform::Value encode() const;
};

}  // namespace varda::protools
